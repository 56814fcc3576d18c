// What the window shows follows from the repaint rules, not from a picture of the whole scene:
// shapes are drawn straight onto the surface and vanish wherever the walker's old or new area
// is repainted, and come back with the next tick. Past faults this guards against: a walker that
// shows before its first picture, shapes kept in the scene and painted over the walker, the
// ladder drawn in front of the walker, the counter shown before the first cycle ends or outside
// its box, a label drawn anew every tick, and ticks caught up after a stall that showed
// something no tick shows. No platform here: the scene alone, with a label painter of the test's.

#include "Animation.h"
#include "Scene.h"
#include "SceneFixtures.h"
#include "SceneTicks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tuvralin {
namespace {

using fixtures::PlaceholderColour;
using fixtures::PlaceholderLadder;

constexpr Pixel Face = Scene::FaceColour;
constexpr Pixel Black = Rgb(0, 0, 0);

std::string Describe(Pixel colour)
{
    if (colour == Face)
        return "face";
    if (colour == Black)
        return "black";
    if (colour == PlaceholderLadder)
        return "ladder";
    for (int h = 0; h < 9; ++h)
        if (colour == PlaceholderColour(static_cast<Holder>(h)))
            return "picture " + std::to_string(h);
    return "rgb(" + std::to_string(RedOf(colour)) + "," + std::to_string(GreenOf(colour)) + "," +
           std::to_string(BlueOf(colour)) + ")";
}

bool AreaIs(const PixelBuffer& image, const Rect& area, Pixel colour)
{
    for (int y = area.top; y < area.Bottom(); ++y)
        for (int x = area.left; x < area.End(); ++x)
            if (image.At(x, y) != colour)
                return false;
    return true;
}

// The smallest rectangle holding every pixel of the area that is not face colour.
Rect InkBounds(const PixelBuffer& image, const Rect& area)
{
    Rect ink;
    for (int y = area.top; y < area.Bottom(); ++y)
        for (int x = area.left; x < area.End(); ++x)
            if (image.At(x, y) != Face)
                ink = ink.United(Rect(x, y, 1, 1));
    return ink;
}

class SceneRepaintTest : public ::testing::Test {
protected:
    SceneRepaintTest() { animation.StartUp(); }

    void RunTo(int tick)
    {
        for (; ticks < tick; ++ticks)
            RunTicks(animation, scene, 1);
    }

    fixtures::StrokeLabelPainter label;
    Scene scene{fixtures::PlaceholderPictures(), label};
    Animation animation{scene};
    int ticks = 0;
};

TEST_F(SceneRepaintTest, WhatIsSeenTickByTick)
{
    struct Row {
        int tick;
        Point pixel;
        Pixel expected;
        const char* why;
    };
    const Pixel walkA = PlaceholderColour(Holder::Image3);
    const Pixel climbA = PlaceholderColour(Holder::Image5);
    const Pixel stand = PlaceholderColour(Holder::Image7);
    const std::vector<Row> rows = {
        {0, {60, 450}, Face, "no walker before its first picture"},
        {0, {60, 505}, Face, "no shapes before the first tick"},
        {0, {660, 300}, PlaceholderLadder, "the ladder is there from the start"},
        {1, {60, 505}, Face, "the pictureless walker moved from its designed place: its areas are repainted"},
        {1, {300, 505}, Black, "ground shape elsewhere"},
        {1, {730, 125}, Black, "platform shape"},
        {1, {660, 125}, Black, "platform lies over the ladder"},
        {2, {60, 505}, Black, "walker did not move: this tick's shapes lie over its area"},
        {10, {60, 450}, Face, "still no walker picture at tick 10"},
        {11, {60, 450}, walkA, "first walking picture"},
        {11, {60, 502}, walkA, "the moved walker is in front of the ground shape"},
        {12, {36, 502}, Face, "the area the walker left shows background, shape erased"},
        {12, {300, 505}, Black, "shapes away from the walker stay"},
        {70, {660, 340}, climbA, "the climbing walker is in front of the ladder"},
        {70, {690, 200}, PlaceholderLadder, "ladder beside the walker"},
        {94, {690, 121}, stand, "new picture without a move: its area is repainted over the platform shape"},
        {95, {610, 121}, stand, "moved onto the platform: the walker hides the shape"},
        {95, {690, 121}, PlaceholderLadder, "the area it left shows the ladder without the shape"},
        {96, {610, 121}, Black, "standing still: the platform shape lies over its feet"},
        {96, {690, 121}, Black, "shape back over the ladder"},
        // The coffin (108, 407; 225 x 80 px) replaces the flying man (150 x 101 px) in place:
        // below the coffin the old flight area over the ground shape (from y 500) is repainted.
        {161, {200, 503}, Face, "new picture without a move: the area it no longer covers is repainted"},
        {161, {300, 503}, Black, "beside the old flight area the ground shape stays"},
        {162, {200, 503}, Black, "the coffin dropped to y 420: its old area is clear of y 503, the shape is back"},
    };
    for (const Row& row : rows) {
        RunTo(row.tick);
        EXPECT_EQ(Describe(scene.Surface().At(row.pixel.x, row.pixel.y)), Describe(row.expected))
            << "tick " << row.tick << " at (" << row.pixel.x << ", " << row.pixel.y << "): " << row.why;
    }
}

TEST_F(SceneRepaintTest, LabelIsEmptyUntilTheFirstCycleEndsThenShowsTheCountInItsBox)
{
    const Rect box = Scene::Label1Area();
    EXPECT_EQ(box, Rect(24, 32, 169, 41));
    RunTo(210);
    EXPECT_TRUE(AreaIs(scene.Surface(), box, Face));
    EXPECT_EQ(scene.Label1Caption(), "");
    EXPECT_EQ(label.calls, 0) << "an empty caption has no text to draw";
    RunTo(211);
    EXPECT_EQ(scene.Label1Caption(), "Трупов: 1");
    ASSERT_EQ(label.calls, 1);
    // Left-aligned from the box's own corner, and nothing drawn outside the box.
    const Rect ink = InkBounds(scene.Surface(), box);
    EXPECT_EQ(ink.left, box.left + 2);
    EXPECT_EQ(ink.top, box.top);
    const Rect around(0, 0, 400, 110);  // nothing else of the scene comes this near
    EXPECT_EQ(InkBounds(scene.Surface(), around), ink) << "ink outside the label's box";
}

TEST_F(SceneRepaintTest, LabelIsDrawnOnlyWhenItsCaptionChanges)
{
    RunTo(211);
    ASSERT_EQ(label.calls, 1);
    RunTo(411);
    EXPECT_EQ(label.calls, 1) << "the same caption for a whole cycle is drawn once";
    RunTo(412);
    ASSERT_EQ(label.calls, 2);
    EXPECT_EQ(label.captions.back(), "Трупов: 2");
    // A desktop repaint over the label copies the drawn label; it does not draw it again.
    scene.RepaintArea(Scene::Label1Area());
    scene.Repaint();
    EXPECT_EQ(label.calls, 2);
    EXPECT_FALSE(AreaIs(scene.Surface(), Scene::Label1Area(), Face));
}

TEST_F(SceneRepaintTest, LongCaptionStaysInsideTheLabelBox)
{
    const Rect box = Scene::Label1Area();
    RunTo(211);
    scene.SetLabel1Caption(std::string(200, 'x'));
    RunTo(212);
    const Rect around(0, 0, 400, 110);
    EXPECT_EQ(InkBounds(scene.Surface(), around), InkBounds(scene.Surface(), box));
    EXPECT_TRUE(AreaIs(scene.Surface(), Rect(box.End(), box.top, 100, box.height), Face));
}

TEST_F(SceneRepaintTest, WalkerTakesThePictureSizeAndKeepsItsDesignedSizeBefore)
{
    EXPECT_EQ(scene.Image4Twips(), Rect(480, 5880, 1095, 1935));
    RunTo(10);
    EXPECT_EQ(scene.Image4Twips(), Rect(500, 5670, 1095, 1935));
    RunTo(11);
    EXPECT_EQ(scene.Image4Twips().Extent(), Size(1170, 1890));
    RunTo(161);
    EXPECT_EQ(scene.Image4Twips().Extent(), Size(3375, 1200));
    // Shared with the holder, not copied.
    EXPECT_EQ(scene.Image4Picture(), &scene.HolderPicture(Holder::Image11));
}

TEST_F(SceneRepaintTest, DesktopRepaintShowsElementsWithoutShapes)
{
    RunTo(20);
    ASSERT_EQ(scene.Surface().At(300, 505), Black);
    scene.RepaintArea(Rect(250, 490, 100, 30));
    const Region flushed = scene.Repaint();
    EXPECT_TRUE(flushed.Contains(300, 505)) << "the repainted area is handed on to the screen";
    EXPECT_EQ(scene.Surface().At(300, 505), Face);
    EXPECT_EQ(scene.Surface().At(400, 505), Black) << "outside the repainted area the shape stays";
    RunTo(21);
    EXPECT_EQ(scene.Surface().At(300, 505), Black) << "the next tick draws the shapes again";
}

// Whatever a tick changes on the surface lies in the area its repaint returns: otherwise the
// window would go stale there while the surface stayed right.
TEST_F(SceneRepaintTest, EveryChangedPixelLiesInTheFlushedArea)
{
    PixelBuffer before = scene.Surface();
    scene.Repaint();  // the first showing
    for (int tick = 1; tick <= 450; ++tick) {
        before = scene.Surface();
        const Region flushed = RunTicks(animation, scene, 1);
        for (int y = 0; y < Scene::ClientSize.height; ++y)
            for (int x = 0; x < Scene::ClientSize.width; ++x) {
                if (scene.Surface().At(x, y) != before.At(x, y)) {
                    ASSERT_TRUE(flushed.Contains(x, y)) << "tick " << tick << " changed (" << x << ", " << y << ")";
                }
            }
    }
}

// After a stall the window runs all the ticks that fell due at once and repaints the last two
// each after its own: the surface is then exactly what one tick per event leaves, shapes and
// all (a repaint's cleared shapes depend on where the walker was a tick before).
TEST(SceneCatchUpTest, CaughtUpTicksShowWhatTickingOneByOneShows)
{
    for (const std::uint64_t stall : {2u, 3u, 57u, 201u, 1000u}) {
        fixtures::StrokeLabelPainter labelA;
        fixtures::StrokeLabelPainter labelB;
        Scene ticked(fixtures::PlaceholderPictures(), labelA);
        Scene caught(fixtures::PlaceholderPictures(), labelB);
        Animation tickedAnimation(ticked);
        Animation caughtAnimation(caught);
        tickedAnimation.StartUp();
        caughtAnimation.StartUp();
        for (int tick = 0; tick < 150; ++tick) {
            RunTicks(tickedAnimation, ticked, 1);
            RunTicks(caughtAnimation, caught, 1);
        }
        for (std::uint64_t tick = 0; tick < stall; ++tick)
            RunTicks(tickedAnimation, ticked, 1);
        RunTicks(caughtAnimation, caught, stall);
        EXPECT_EQ(caughtAnimation.State(), tickedAnimation.State()) << stall;
        EXPECT_TRUE(caught.Surface() == ticked.Surface()) << "after a stall of " << stall << " ticks";
    }
}

TEST(SceneCopyTest, ACopyOfTheSceneShowsItsOwnPictures)
{
    fixtures::StrokeLabelPainter label;
    auto original = std::make_unique<Scene>(fixtures::PlaceholderPictures(), label);
    Animation animation(*original);
    animation.StartUp();
    for (int tick = 0; tick < 30; ++tick)
        RunTicks(animation, *original, 1);
    Scene copy = *original;
    original.reset();
    // The original is gone: the copy's walker must be a picture of its own holders.
    const PixelBuffer* shown = copy.Image4Picture();
    ASSERT_NE(shown, nullptr);
    int holder = 0;
    while (holder < 9 && shown != &copy.HolderPicture(static_cast<Holder>(holder)))
        ++holder;
    ASSERT_LT(holder, 9) << "the walker's picture is not one of the copy's holders";
    copy.RepaintArea(Scene::ClientRect);
    copy.Repaint();
    const Rect walker = copy.Image4Area();
    EXPECT_EQ(copy.Surface().At(walker.left + 5, walker.top + 5), PlaceholderColour(static_cast<Holder>(holder)));
}

} // namespace
} // namespace tuvralin
