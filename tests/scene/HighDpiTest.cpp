// On high-density displays every scene pixel must stay sharp: at a device pixel ratio of 2 it is
// an exact 2 x 2 block, and at fractional ratios no blended colour appears anywhere (a smoothed
// scale would smear the pictures' pure colours into new shades). ctest runs this at 2 and 1.5.

#include "Form1.h"
#include "PlaceholderPictures.h"
#include "SceneView.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(HighDpiTest, EveryScenePixelStaysSharp)
{
    Form1 form(PlaceholderPictures());
    form.Timer1().stop();
    form.show();
    for (int tick = 0; tick < 215; ++tick)  // past the first count, so the label holds text
        form.RunTick();

    const qreal ratio = form.ClientArea()->devicePixelRatioF();
    ASSERT_GT(ratio, 1.0) << "run with QT_SCALE_FACTOR set";
    const QImage surface = form.SceneElements().Surface().convertToFormat(QImage::Format_RGB32);
    const QImage seen = form.ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(seen.width(), static_cast<int>(std::ceil(747 * ratio - 0.01)));

    if (ratio == std::floor(ratio)) {
        const int block = static_cast<int>(ratio);
        EXPECT_EQ(seen.size(), surface.size() * block);
        int wrong = 0;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                wrong += seen.pixel(x, y) != surface.pixel(x / block, y / block) ? 1 : 0;
        EXPECT_EQ(wrong, 0) << "device pixels differing from their scene pixel";
    } else {
        QSet<QRgb> sceneColours;
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                sceneColours.insert(surface.pixel(x, y));
        int blended = 0;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                blended += sceneColours.contains(seen.pixel(x, y)) ? 0 : 1;
        EXPECT_EQ(blended, 0) << "device pixels in a colour the scene does not have";
    }
}

} // namespace
