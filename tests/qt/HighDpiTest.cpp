// Through Qt's backing store at a device pixel ratio above 1, the view must paint the device
// frame one to one: never scaled again by Qt, so every scene pixel stays a sharp block and the
// counter keeps the text drawn at the display's resolution. The frame's own rules are the
// portable scene's, tested without Qt.

#include "DeviceFrame.h"
#include "Form1.h"
#include "QtPixels.h"
#include "Scene.h"
#include "SceneFixtures.h"
#include "SceneView.h"

#include <gtest/gtest.h>

namespace tuvralin {
namespace {

TEST(HighDpiTest, ViewShowsTheDeviceFrameOneToOne)
{
    Form1 form(fixtures::PlaceholderPictures());
    form.Pacer().Stop();
    form.show();
    for (int tick = 0; tick < 215; ++tick)  // past the first count, so the label holds text
        form.RunTick();

    const double ratio = form.ClientArea()->devicePixelRatioF();
    ASSERT_GT(ratio, 1.0) << "run with QT_SCALE_FACTOR set";
    ASSERT_FALSE(form.ClientArea()->PresentsDirectly());
    const QImage seen = form.ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    DeviceFrame fresh(form.SceneElements());
    fresh.SetRatio(ratio);
    EXPECT_TRUE(seen == ImageView(fresh.Pixels())) << "the view's pixels differ from the frame";
}

} // namespace
} // namespace tuvralin
