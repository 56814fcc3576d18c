// What the window shows follows from the repaint rules, not from a picture of the whole scene:
// shapes are drawn straight onto the surface and vanish wherever the walker's old or new area
// is repainted, and come back with the next tick. Past faults this guards against: a walker that
// shows before its first picture, shapes kept in the scene and painted over the walker, the
// ladder drawn in front of the walker, and the counter shown before the first cycle ends.

#include "Form1.h"
#include "PlaceholderPictures.h"
#include "Scene.h"
#include "SceneView.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tuvralin::Holder;

// Face is the grey the rows expect wherever the client area shows background, and Black the colour
// they expect for the shapes.
constexpr QRgb Face = qRgb(192, 192, 192);
constexpr QRgb Black = qRgb(0, 0, 0);

// Names a colour, so a failed EXPECT_EQ reads as elements, for example "picture 3" against "face",
// rather than raw numbers.
std::string Describe(QRgb colour)
{
    if (colour == Face)
        return "face";
    if (colour == Black)
        return "black";
    if (colour == PlaceholderLadder)
        return "ladder";
    // Each Holder value from 0 to 8 is tried by its placeholder colour; a colour matching none
    // falls through to its channels, for example rgb(1,2,3).
    for (int h = 0; h < 9; ++h)
        if (colour == PlaceholderColour(static_cast<Holder>(h)))
            return "picture " + std::to_string(h);
    return "rgb(" + std::to_string(qRed(colour)) + "," + std::to_string(qGreen(colour)) + "," +
           std::to_string(qBlue(colour)) + ")";
}

// True only if every pixel of area has the colour, with both edges included because QRect's
// right() and bottom() are inclusive; it stops at the first pixel that differs, and an empty area
// gives true.
bool AreaIs(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

class SceneWindowTest : public ::testing::Test {
protected:
    // With the timer stopped, only RunTo advances the scene, so ticks always matches the ticks the
    // scene has run.
    SceneWindowTest() { form.Timer1().stop(); }

    // Runs ticks until tick of them have run; a target at or below the current count does nothing,
    // so callers must ask for ticks in rising order.
    void RunTo(int tick)
    {
        while (ticks < tick) {
            form.RunTick();
            ++ticks;
        }
    }

    // The client area as it renders now, converted to RGB32 so pixel() compares directly with the
    // qRgb constants.
    QImage Seen() const { return form.ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Placeholder pictures give every holder its own solid colour, so one pixel tells which
    // element is shown.
    Form1 form{PlaceholderPictures()};
    int ticks = 0;
};

TEST_F(SceneWindowTest, WhatIsSeenTickByTick)
{
    struct Row {
        int tick;
        QPoint pixel;
        QRgb expected;
        const char* why;
    };
    const QRgb walkA = PlaceholderColour(Holder::Image3);
    const QRgb climbA = PlaceholderColour(Holder::Image5);
    const QRgb stand = PlaceholderColour(Holder::Image7);
    // The rows must be in nondecreasing tick order because RunTo only moves forward; rows for the
    // same tick share one run and each takes its own grab.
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
        {95, {610, 121}, stand, "moved onto the platform: the walker hides the shape"},
        {95, {690, 121}, PlaceholderLadder, "the area it left shows the ladder without the shape"},
        {96, {610, 121}, Black, "standing still: the platform shape lies over its feet"},
        {96, {690, 121}, Black, "shape back over the ladder"},
    };
    for (const Row& row : rows) {
        RunTo(row.tick);
        const QImage seen = Seen();
        // Both sides go through Describe, so a mismatch prints names, such as expected "black" but
        // seen "face", along with the row's reason.
        EXPECT_EQ(Describe(seen.pixel(row.pixel)), Describe(row.expected))
            << "tick " << row.tick << " at (" << row.pixel.x() << ", " << row.pixel.y() << "): " << row.why;
    }
}

TEST_F(SceneWindowTest, LabelIsEmptyUntilTheFirstCycleEndsThenShowsTheCount)
{
    // The fixed box is checked first, because the area checks below rely on it.
    const QRect label = Scene::Label1Area();
    EXPECT_EQ(label, QRect(24, 32, 169, 41));
    // At tick 210 the box is still all background and the caption empty; tick 211 sets the count
    // to 1.
    RunTo(210);
    EXPECT_TRUE(AreaIs(Seen(), label, Face));
    EXPECT_EQ(form.SceneElements().Label1Caption(), QString());
    RunTo(211);
    EXPECT_EQ(form.SceneElements().Label1Caption(), QStringLiteral("Трупов: 1"));
    const QImage seen = Seen();
    EXPECT_FALSE(AreaIs(seen, label, Face)) << "the count is drawn";
    // Opaque face-coloured box of fixed size: nothing drawn outside it.
    EXPECT_TRUE(AreaIs(seen, QRect(label.right() + 1, label.top(), 20, label.height()), Face));
    // The band 10 pixels below the box is also checked, alongside the one 20 pixels to its right.
    EXPECT_TRUE(AreaIs(seen, QRect(label.left(), label.bottom() + 1, label.width(), 10), Face));
}

TEST_F(SceneWindowTest, WalkerTakesThePictureSizeAndKeepsItsDesignedSizeBefore)
{
    Scene& scene = form.SceneElements();
    // Before any tick the walker keeps its designed rectangle in twips; by tick 10 it has moved,
    // but its size is unchanged because it has no picture yet.
    EXPECT_EQ(scene.Image4Twips(), QRect(480, 5880, 1095, 1935));
    RunTo(10);
    EXPECT_EQ(scene.Image4Twips(), QRect(500, 5670, 1095, 1935));
    RunTo(11);
    // From tick 11 the size follows the picture: 1170 by 1890 is 78 by 126 pixels at 15 twips
    // each, Image3's placeholder, and 3375 by 1200 at tick 161 is Image11's 225 by 80.
    EXPECT_EQ(scene.Image4Twips().size(), QSize(1170, 1890));
    RunTo(161);
    EXPECT_EQ(scene.Image4Twips().size(), QSize(3375, 1200));
    // Shared with the holder, not copied.
    EXPECT_EQ(scene.Image4Picture(), &scene.HolderPicture(Holder::Image11));
}

TEST_F(SceneWindowTest, OnScreenFrameEqualsTheSurface)
{
    // At each sampled tick the grab must equal the scene's surface pixel for pixel, so the widget
    // adds nothing between the surface and the screen.
    for (int tick : {0, 1, 11, 62, 95, 161, 211}) {
        RunTo(tick);
        EXPECT_EQ(Seen(), form.SceneElements().Surface().convertToFormat(QImage::Format_RGB32)) << "tick " << tick;
    }
}

TEST_F(SceneWindowTest, DesktopRepaintShowsElementsWithoutShapes)
{
    RunTo(20);
    // ASSERT, because without the shape there first, the Face check after the repaint would prove
    // nothing.
    ASSERT_EQ(Seen().pixel(300, 505), Black);
    // Repaints a 100 by 30 region around (300, 505), as the desktop would request; repaint() then
    // shows the result at once, before the next tick.
    form.SceneElements().RepaintArea(QRegion(250, 490, 100, 30));
    form.ClientArea()->repaint();
    EXPECT_EQ(Seen().pixel(300, 505), Face);
    EXPECT_EQ(Seen().pixel(400, 505), Black) << "outside the repainted area the shape stays";
    RunTo(21);
    EXPECT_EQ(Seen().pixel(300, 505), Black) << "the next tick draws the shapes again";
}

TEST_F(SceneWindowTest, WindowHasCaptionOneInertMenuItemAndTheDesignedClientArea)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Тувралин"));
    const auto actions = form.menuBar()->actions();
    // ASSERT, so that actions[0] below exists.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Зарбик"));
    EXPECT_EQ(actions[0]->menu(), nullptr);
    EXPECT_EQ(form.ClientArea()->size(), QSize(747, 527));

    // State and surface are taken at tick 30, and the menu item, a click and a key must leave both
    // unchanged; this holds only because the fixture stopped the timer, so processEvents runs no
    // tick.
    RunTo(30);
    const auto state = form.SceneAnimation().State();
    const QImage before = form.SceneElements().Surface();
    actions[0]->trigger();
    QTest::mouseClick(form.ClientArea(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::keyClick(form.ClientArea(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.SceneAnimation().State(), state);
    EXPECT_EQ(form.SceneElements().Surface(), before);
}

TEST(SceneTimerTest, Timer1TicksEvery30MillisecondsOnThePreciseTimer)
{
    // Built outside the fixture, so its timer runs as constructed.
    Form1 form(PlaceholderPictures());
    EXPECT_TRUE(form.Timer1().isActive());
    EXPECT_EQ(form.Timer1().interval(), 30);
    EXPECT_EQ(form.Timer1().timerType(), Qt::PreciseTimer);
    EXPECT_EQ(form.SceneAnimation().State().Phase, 0) << "Load ran the start-up, no tick yet";
    // qWait keeps processing events, so the timer fires: 200 ms at 30 ms a tick allows about 6
    // ticks, and at least 3 leaves room for a slow machine.
    QTest::qWait(200);
    EXPECT_GE(form.SceneAnimation().State().Phase, 3);
}

TEST(SceneErrorTest, AnErrorEscapingATickStopsTheTimerAndIsReported)
{
    Form1 form(PlaceholderPictures());
    QSignalSpy failed(&form, &Form1::tickFailed);
    // The test expects this phase to make the next tick fail: tickFailed must be emitted once,
    // with a non-empty message, and the timer must stop.
    form.SceneAnimation().State().Phase = 32767;
    form.RunTick();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_FALSE(form.Timer1().isActive());
}

TEST(SceneLabelFontTest, LabelFaceHasTheCounterGlyphs)
{
    // The label font must be bold and hold every glyph of the counter caption and the digits; a
    // failure names the missing code point and the family actually used.
    const Scene scene(PlaceholderPictures());
    const QFont font = scene.LabelFont();
    EXPECT_TRUE(font.bold());
    const QFontMetrics metrics(font);
    for (const QChar c : QStringLiteral("Трупов: 0123456789"))
        EXPECT_TRUE(metrics.inFont(c)) << "missing glyph U+" << std::hex << int{c.unicode()} << " in "
                                       << QFontInfo(font).family().toStdString();
}

} // namespace
