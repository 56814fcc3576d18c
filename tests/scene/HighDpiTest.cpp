// On high-density displays every scene pixel must stay sharp and every partial repaint must
// leave the client area exactly as a full one would. The device frame turns the surface into
// device pixels by one fixed rule (each device pixel shows the scene pixel under its centre); only
// the counter is drawn afresh at the device's resolution. Past fault: at 1.25 and 1.75 partial
// repaints left device pixels on the edges of scene pixels stale for good.

#include "DeviceFrame.h"
#include "DevicePixels.h"
#include "Form1.h"
#include "PlaceholderPictures.h"
#include "Scene.h"
#include "SceneView.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr qreal Ratios[] = {1.25, 1.5, 1.75, 2, 3};

// The scene pixel under the centre of each device pixel, outside the counter's box.
int PixelsOffTheRule(const QImage& frame, const QImage& surface, qreal ratio, const QRect& labelDevice)
{
    int wrong = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            if (labelDevice.contains(x, y))
                continue;
            const int sx = std::min(static_cast<int>(std::floor((x + 0.5) / ratio)), surface.width() - 1);
            const int sy = std::min(static_cast<int>(std::floor((y + 0.5) / ratio)), surface.height() - 1);
            wrong += frame.pixel(x, y) != surface.pixel(sx, sy) ? 1 : 0;
        }
    return wrong;
}

TEST(DeviceFrameTest, KeptUpToDateByPartsItEqualsAFreshFrameAtEveryRatio)
{
    for (const qreal ratio : Ratios) {
        Form1 form(PlaceholderPictures());
        form.Pacer().Stop();
        Scene& scene = form.SceneElements();
        DeviceFrame kept(scene);
        kept.SetRatio(ratio);
        EXPECT_EQ(kept.Size(), QSize(qRound(747 * ratio), qRound(527 * ratio))) << ratio;
        // Two whole cycles and a bit, each tick's changes handed over as the window does, with a
        // desktop repaint of an odd area now and then.
        for (int tick = 1; tick <= 430; ++tick) {
            form.SceneAnimation().Tick();
            kept.Update(scene.Repaint());
            if (tick % 97 == 0) {
                scene.RepaintArea(QRegion(37, 11 + tick % 300, 333, 217));
                kept.Update(scene.Repaint());
            }
        }
        DeviceFrame fresh(scene);
        fresh.SetRatio(ratio);
        EXPECT_TRUE(kept.Image() == fresh.Image()) << "at " << ratio << " the frame kept by parts went stale";
        EXPECT_EQ(PixelsOffTheRule(fresh.Image(), scene.Surface(), ratio, fresh.ToDevice(Scene::Label1Area())), 0)
            << "at " << ratio;
        if (ratio == std::floor(ratio)) {
            const int block = static_cast<int>(ratio);
            EXPECT_TRUE(HasDetailFinerThanBlocks(fresh.Image(), fresh.ToDevice(Scene::Label1Area()), block))
                << "the counter's text at the device's resolution, at " << ratio;
        }
    }
}

// An area's device pixels are exactly those whose centres lie in it: neighbouring areas share
// none and leave none out.
TEST(DeviceFrameTest, AreasMapToDevicePixelsWithoutGapsOrOverlaps)
{
    Form1 form(PlaceholderPictures());
    for (const qreal ratio : Ratios) {
        DeviceFrame frame(form.SceneElements());
        frame.SetRatio(ratio);
        for (int x = 0; x < 746; ++x) {
            const QRect left = frame.ToDevice(QRect(x, 0, 1, 1));
            const QRect right = frame.ToDevice(QRect(x + 1, 0, 1, 1));
            ASSERT_EQ(left.right() + 1, right.left()) << "columns " << x << " and " << x + 1 << " at " << ratio;
            ASSERT_GE(left.width(), static_cast<int>(std::floor(ratio))) << ratio;
        }
        EXPECT_EQ(frame.ToDevice(QRect(QPoint(0, 0), Scene::ClientSize)), frame.Rect()) << ratio;
    }
}

// Through Qt's backing store at a pixel ratio above 1, the view paints the frame one to one.
TEST(HighDpiTest, ViewShowsTheDeviceFrameOneToOne)
{
    Form1 form(PlaceholderPictures());
    form.Pacer().Stop();
    form.show();
    for (int tick = 0; tick < 215; ++tick)  // past the first count, so the label holds text
        form.RunTick();

    const qreal ratio = form.ClientArea()->devicePixelRatioF();
    ASSERT_GT(ratio, 1.0) << "run with QT_SCALE_FACTOR set";
    ASSERT_FALSE(form.ClientArea()->PresentsDirectly());
    const QImage seen = form.ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    DeviceFrame fresh(form.SceneElements());
    fresh.SetRatio(ratio);
    EXPECT_TRUE(seen == fresh.Image()) << "the view's pixels differ from the frame";
}

} // namespace
