// The Qt window shows the scene's surface as it is, and only ever repaints where a tick or the
// desktop changed it; its counter is drawn with the desktop's fonts inside its box; its caption,
// menu and timer are the designed ones. Past faults this guards against: the counter drawn
// outside its box or on two lines, and a window left stale where a repaint did not hand on what
// it changed. The repaint rules themselves are the portable scene's, tested without Qt.

#include "Form1.h"
#include "SceneFixtures.h"
#include "QtPixels.h"
#include "Scene.h"
#include "SceneView.h"

#include <QApplication>
#include <QExposeEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tuvralin {
namespace {

using fixtures::PlaceholderPictures;

constexpr QRgb Face = qRgb(192, 192, 192);
constexpr QRgb Black = qRgb(0, 0, 0);

bool AreaIs(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

// The smallest rectangle holding every pixel of the area that is not face colour: text ink,
// anti-aliased edges included. Empty when there is none.
QRect InkBounds(const QImage& image, const QRect& area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != Face)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

bool HasPixel(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

// Both images in Format_RGB32 and of one size.
std::optional<QPoint> FirstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        const QRgb* differs = std::mismatch(lineA, lineA + a.width(), lineB).first;
        if (differs != lineA + a.width())
            return QPoint(static_cast<int>(differs - lineA), y);
    }
    return std::nullopt;
}

// What a real screen would show of the client area: it starts blank and takes the surface's
// pixels only where a paint event reaches the view, so any area a repaint fails to hand on
// stays stale here as it would in the window.
class ShownCopy final : public QObject {
public:
    ShownCopy(QWidget* view, const Scene& scene)
        : scene_(scene)
        , shown_(ToQSize(Scene::ClientSize), QImage::Format_RGB32)
    {
        shown_.fill(qRgb(255, 0, 255));
        view->installEventFilter(this);
    }

    const QImage& Shown() const { return shown_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            QPainter painter(&shown_);
            painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
            painter.drawImage(0, 0, ImageView(scene_.Surface()));
        }
        return false;
    }

private:
    const Scene& scene_;
    QImage shown_;
};

class SceneWindowTest : public ::testing::Test {
protected:
    SceneWindowTest() { form.Pacer().Stop(); }

    void RunTo(int tick)
    {
        while (ticks < tick) {
            form.RunTick();
            ++ticks;
        }
    }

    QImage Seen() const { return form.ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    Form1 form{PlaceholderPictures()};
    int ticks = 0;
};

TEST_F(SceneWindowTest, LabelIsEmptyUntilTheFirstCycleEndsThenShowsTheCount)
{
    const QRect label = ToQRect(Scene::Label1Area());
    RunTo(210);
    EXPECT_TRUE(AreaIs(Seen(), label, Face));
    EXPECT_EQ(form.SceneElements().Label1Caption(), "");
    RunTo(211);
    EXPECT_EQ(form.SceneElements().Label1Caption(), "Трупов: 1");
    const QImage seen = Seen();
    EXPECT_FALSE(AreaIs(seen, label, Face)) << "the count is drawn";
    EXPECT_TRUE(HasPixel(seen, label, Black)) << "in the button-text colour";
    // Left-aligned: the first letter starts at the box's left edge, give or take its bearing.
    const QRect ink = InkBounds(seen, label);
    EXPECT_GE(ink.left(), label.left());
    EXPECT_LE(ink.left(), label.left() + 3);
    // Opaque face-coloured box of fixed size: nothing drawn outside it.
    EXPECT_TRUE(AreaIs(seen, QRect(label.right() + 1, label.top(), 20, label.height()), Face));
    EXPECT_TRUE(AreaIs(seen, QRect(label.left(), label.bottom() + 1, label.width(), 10), Face));
    const QRect around(0, 0, 400, 110);  // nothing else of the scene comes this near
    EXPECT_TRUE(InkBounds(seen, around) == InkBounds(seen, label)) << "ink outside the label's box";
}

TEST_F(SceneWindowTest, LongCaptionIsClippedToTheLabelBoxOnOneLine)
{
    // The box never grows and never wraps: a caption wider than it is cut at its right edge.
    const QRect label = ToQRect(Scene::Label1Area());
    Scene& scene = form.SceneElements();
    const QFont font = form.Label1Painter().Font();
    RunTo(211);
    scene.SetLabel1Caption("Трупов: 123456789012345678");
    RunTo(212);
    const QImage seen = Seen();
    ASSERT_GT(QFontMetrics(font).horizontalAdvance(QString::fromStdString(scene.Label1Caption())), label.width())
        << "the caption must be wider than the box for this test to mean anything";

    const QRect around(0, 0, 400, 110);
    EXPECT_TRUE(InkBounds(seen, around) == InkBounds(seen, label)) << "ink outside the label's box";
    EXPECT_TRUE(AreaIs(seen, QRect(label.right() + 1, label.top(), 100, label.height()), Face));
    const QRect ink = InkBounds(seen, label);
    EXPECT_LE(ink.left(), label.left() + 3);
    EXPECT_GE(ink.right(), label.right() - 5) << "the text runs on to the box's right edge, not shortened";
    // A second line would start one line height below the box's top.
    const int lineHeight = QFontMetrics(font).height();
    EXPECT_LT(ink.bottom(), label.top() + lineHeight) << "line height " << lineHeight;
    EXPECT_TRUE(AreaIs(seen, QRect(label.left(), label.top() + lineHeight, label.width(), label.height() - lineHeight),
                       Face));
}

TEST_F(SceneWindowTest, OnScreenFrameEqualsTheSurface)
{
    for (int tick : {0, 1, 11, 62, 95, 161, 211}) {
        RunTo(tick);
        EXPECT_EQ(Seen(), ImageView(form.SceneElements().Surface())) << "tick " << tick;
    }
}

// The window is only ever painted where the repaint after a tick says the surface changed, and
// where the desktop asks for a repaint. If that area missed anything (the walker's old or new
// place, the label, the shapes drawn again), the window would go stale while the surface, and
// so every grab of the whole view, stayed right.
TEST_F(SceneWindowTest, RepaintedAreasKeepTheWindowEqualToTheSurface)
{
    const Scene& scene = form.SceneElements();
    ShownCopy screen(form.ClientArea(), scene);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    ASSERT_EQ(FirstDifference(screen.Shown(), ImageView(scene.Surface())), std::nullopt) << "first showing";

    // Desktop repaints over the ground shape, the platform with the walker on it, and the label.
    const QPoint client = form.ClientArea()->mapTo(&form, QPoint(0, 0));
    QRegion uncovered;
    uncovered += QRect(250, 490, 100, 30);
    uncovered += QRect(560, 100, 160, 50);
    uncovered += QRect(0, 0, 120, 80);
    const std::set<int> desktopRepaintAfter = {20, 300};

    // Two whole cycles and a bit, through both counter changes (ticks 211 and 412).
    for (int tick = 1; tick <= 450; ++tick) {
        form.RunTick();
        QCoreApplication::processEvents();
        const auto stale = FirstDifference(screen.Shown(), ImageView(scene.Surface()));
        ASSERT_EQ(stale, std::nullopt) << "tick " << tick << ": stale at (" << stale->x() << ", " << stale->y()
                                       << ")";
        if (desktopRepaintAfter.contains(tick)) {
            ASSERT_EQ(screen.Shown().pixel(300, 505), Black);
            QExposeEvent expose(uncovered.translated(client));
            QCoreApplication::sendEvent(form.windowHandle(), &expose);
            QCoreApplication::processEvents();
            const auto missed = FirstDifference(screen.Shown(), ImageView(scene.Surface()));
            ASSERT_EQ(missed, std::nullopt)
                << "desktop repaint after tick " << tick << ": stale at (" << missed->x() << ", " << missed->y() << ")";
            ASSERT_EQ(screen.Shown().pixel(300, 505), Face) << "the desktop repaint took the shape away";
        }
    }
}

TEST_F(SceneWindowTest, WindowHasCaptionOneInertMenuItemAndTheDesignedClientArea)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Тувралин"));
    const auto actions = form.menuBar()->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Зарбик"));
    EXPECT_EQ(actions[0]->menu(), nullptr);
    EXPECT_EQ(form.ClientArea()->size(), QSize(747, 527));

    RunTo(30);
    const auto state = form.SceneAnimation().State();
    const PixelBuffer before = form.SceneElements().Surface();
    actions[0]->trigger();
    QTest::mouseClick(form.ClientArea(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::keyClick(form.ClientArea(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.SceneAnimation().State(), state);
    EXPECT_TRUE(form.SceneElements().Surface() == before);
}

TEST(SceneTimerTest, Timer1TicksEvery30MillisecondsOnThePreciseTimer)
{
    Form1 form(PlaceholderPictures());
    EXPECT_TRUE(form.Timer1().isActive());
    EXPECT_EQ(form.Timer1().interval(), 30);
    EXPECT_EQ(form.Timer1().timerType(), Qt::PreciseTimer);
    EXPECT_EQ(form.SceneAnimation().State().Phase, 0) << "Load ran the start-up, no tick yet";
    QTest::qWait(200);
    EXPECT_GE(form.SceneAnimation().State().Phase, 3);
}

TEST(SceneErrorTest, AnErrorEscapingATickStopsTheTimerAndIsReported)
{
    Form1 form(PlaceholderPictures());
    QSignalSpy failed(&form, &Form1::tickFailed);
    form.SceneAnimation().State().Phase = 32767;
    form.RunTick();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_FALSE(form.Timer1().isActive());
}

TEST(SceneLabelFontTest, LabelFaceHasTheCounterGlyphs)
{
    const QtLabelPainter painter;
    const QFont font = painter.Font();
    EXPECT_TRUE(font.bold());
    const QFontMetrics metrics(font);
    for (const QChar c : QStringLiteral("Трупов: 0123456789"))
        EXPECT_TRUE(metrics.inFont(c)) << "missing glyph U+" << std::hex << int{c.unicode()} << " in "
                                       << QFontInfo(font).family().toStdString();
}

} // namespace
} // namespace tuvralin
