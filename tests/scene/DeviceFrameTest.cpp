// On high-density displays every scene pixel must stay sharp and every partial repaint must
// leave the client area exactly as a full one would. The device frame turns the surface into
// device pixels by one fixed rule (each device pixel shows the scene pixel under its centre); only
// the counter is drawn afresh at the device's resolution. Past fault: at 1.25 and 1.75 partial
// repaints left device pixels on the edges of scene pixels stale for good.

#include "Animation.h"
#include "DeviceFrame.h"
#include "Scene.h"
#include "SceneFixtures.h"
#include "SceneTicks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tuvralin {
namespace {

constexpr double Ratios[] = {1.25, 1.5, 1.75, 2, 3};

// Device pixels off the nearest-neighbour rule, outside the counter's box.
int PixelsOffTheRule(const PixelBuffer& frame, const PixelBuffer& surface, double ratio, const Rect& labelDevice)
{
    int wrong = 0;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            if (labelDevice.Contains(x, y))
                continue;
            const int sx = std::min(static_cast<int>(std::floor((x + 0.5) / ratio)), surface.Width() - 1);
            const int sy = std::min(static_cast<int>(std::floor((y + 0.5) / ratio)), surface.Height() - 1);
            wrong += frame.At(x, y) != surface.At(sx, sy) ? 1 : 0;
        }
    return wrong;
}

// Whether some `block` x `block` square of `image` inside `area`, aligned to the area's corner,
// holds more than one colour: detail finer than a scene pixel enlarged `block` times.
bool HasDetailFinerThanBlocks(const PixelBuffer& image, const Rect& area, int block)
{
    for (int y = area.top; y + block <= area.Bottom(); y += block)
        for (int x = area.left; x + block <= area.End(); x += block)
            for (int dy = 0; dy < block; ++dy)
                for (int dx = 0; dx < block; ++dx)
                    if (image.At(x + dx, y + dy) != image.At(x, y))
                        return true;
    return false;
}

TEST(DeviceFrameTest, KeptUpToDateByPartsItEqualsAFreshFrameAtEveryRatio)
{
    for (const double ratio : Ratios) {
        fixtures::StrokeLabelPainter label;
        Scene scene(fixtures::PlaceholderPictures(), label);
        Animation animation(scene);
        animation.StartUp();
        DeviceFrame kept(scene);
        kept.SetRatio(ratio);
        EXPECT_EQ(kept.Extent(), Size(static_cast<int>(std::lround(747 * ratio)), static_cast<int>(std::lround(527 * ratio))))
            << ratio;
        // Two whole cycles and a bit, each tick's changes handed over as the window does, with a
        // desktop repaint of an odd area now and then.
        for (int tick = 1; tick <= 430; ++tick) {
            kept.Update(RunTicks(animation, scene, 1));
            if (tick % 97 == 0) {
                scene.RepaintArea(Rect(37, 11 + tick % 300, 333, 217));
                kept.Update(scene.Repaint());
            }
        }
        DeviceFrame fresh(scene);
        fresh.SetRatio(ratio);
        EXPECT_TRUE(kept.Pixels() == fresh.Pixels()) << "at " << ratio << " the frame kept by parts went stale";
        const Rect labelDevice = fresh.ToDevice(Scene::Label1Area());
        EXPECT_EQ(PixelsOffTheRule(fresh.Pixels(), scene.Surface(), ratio, labelDevice), 0) << "at " << ratio;
        if (ratio == std::floor(ratio)) {
            EXPECT_TRUE(HasDetailFinerThanBlocks(fresh.Pixels(), labelDevice, static_cast<int>(ratio)))
                << "the counter's text at the device's resolution, at " << ratio;
        }
    }
}

// An area's device pixels are exactly those whose centres lie in it: neighbouring areas share
// none and leave none out.
TEST(DeviceFrameTest, AreasMapToDevicePixelsWithoutGapsOrOverlaps)
{
    fixtures::StrokeLabelPainter label;
    const Scene scene(fixtures::PlaceholderPictures(), label);
    for (const double ratio : Ratios) {
        DeviceFrame frame(scene);
        frame.SetRatio(ratio);
        for (int x = 0; x < 746; ++x) {
            const Rect left = frame.ToDevice(Rect(x, 0, 1, 1));
            const Rect right = frame.ToDevice(Rect(x + 1, 0, 1, 1));
            ASSERT_EQ(left.End(), right.left) << "columns " << x << " and " << x + 1 << " at " << ratio;
            ASSERT_GE(left.width, static_cast<int>(std::floor(ratio))) << ratio;
        }
        EXPECT_EQ(frame.ToDevice(Scene::ClientRect), frame.Bounds()) << ratio;
    }
}

// The label is drawn once per caption at the device's resolution, not once per repaint.
TEST(DeviceFrameTest, LabelIsDrawnAgainOnlyForANewCaptionOrRatio)
{
    fixtures::StrokeLabelPainter label;
    Scene scene(fixtures::PlaceholderPictures(), label);
    Animation animation(scene);
    animation.StartUp();
    DeviceFrame frame(scene);
    frame.SetRatio(2);
    for (int tick = 1; tick <= 211; ++tick)
        frame.Update(RunTicks(animation, scene, 1));
    // The scene drew "Трупов: 1" once at its own resolution, the frame once at 2.
    EXPECT_EQ(label.calls, 2);
    for (int tick = 212; tick <= 300; ++tick)
        frame.Update(RunTicks(animation, scene, 1));
    EXPECT_EQ(label.calls, 2);
    frame.SetRatio(1.5);
    EXPECT_EQ(label.calls, 3);
}

} // namespace
} // namespace tuvralin
