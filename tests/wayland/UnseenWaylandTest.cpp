// A cartoon that runs all day must cost nothing while nobody can see it. On Wayland nothing tells
// a client that its window is hidden except that the compositor stops answering its frame
// callbacks, as Sway does for a window on a workspace not shown. Then the program must not wake
// up at all; shown again, it first catches up with the ticks that fell due meanwhile, so that the
// window shows what it would show had it ticked all along, the counter on.
//
// Sway also decorates windows itself (zxdg_decoration_manager_v1): there the program asks for its
// decorations and draws no title bar of its own; and closing the window (Sway's kill, the close
// request any title bar's close button sends) ends the program with status 0.

#include "ReferenceScene.h"
#include "QtPixels.h"
#include "Scene.h"
#include "SwayServer.h"
#include "WaylandProgram.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QSize ClientSize(747, 527);

std::optional<QRect> WaitForWindow(SwayServer& sway, WaylandProgram& program)
{
    std::optional<QRect> window;
    for (const QDeadlineTimer deadline(10000); !window && !deadline.hasExpired() && program.Running();) {
        window = sway.WindowOf(program.Pid());
        if (!window || window->isEmpty()) {
            window.reset();
            QThread::msleep(100);
        }
    }
    return window;
}

TEST(UnseenWaylandTest, HiddenItSleepsAndShownItCatchesUpWithTheTime)
{
    SwayServer sway;
    ASSERT_TRUE(sway.Failure().isEmpty()) << sway.Failure().toStdString();
    WaylandProgram program(sway.Socket(), sway.RuntimeDir());
    ASSERT_TRUE(program.Start());
    QElapsedTimer running;
    running.start();

    const std::optional<QRect> window = WaitForWindow(sway, program);
    ASSERT_TRUE(window) << "no window of the program in Sway's tree\n" << sway.Log().toStdString();
    ASSERT_EQ(window->width(), ClientSize.width()) << "a floating window of its own size";
    // Below the menu bar; Sway draws no decoration here.
    const QRect client(window->left(), window->bottom() + 1 - ClientSize.height(), ClientSize.width(), ClientSize.height());

    // Hidden from two seconds in, across the end of the first cycle (tick 211), for six seconds.
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 2000 - running.elapsed())));
    ASSERT_TRUE(sway.Command(QStringLiteral("workspace 2"))) << "another workspace shown";
    QThread::msleep(1000);  // frame callbacks stay away long enough to tell, and the last tick passes
    const long before = program.ContextSwitches();
    QThread::msleep(4000);
    const long hiddenWakeUps = program.ContextSwitches() - before;
    EXPECT_LE(hiddenWakeUps, 3) << "wake-ups in 4 s while not shown; ticking every 30 ms would be hundreds";
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 8000 - running.elapsed())));

    ASSERT_TRUE(sway.Command(QStringLiteral("workspace 1"))) << "the program's workspace shown again";
    QThread::msleep(300);
    ASSERT_TRUE(program.Running());

    // What continuous ticking shows now: the frame of a tick no further behind the clock than
    // the program's start-up and the grab's own delay account for.
    ReferenceScene reference;
    const long expected = running.elapsed() / 30;
    reference.AdvanceTo(expected - 40);
    long tick = -1;
    QImage shown;
    for (int attempt = 0; attempt < 5 && tick < 0; ++attempt) {
        const QImage screen = sway.Screenshot();
        ASSERT_FALSE(screen.isNull()) << "grim gave no picture; Sway's errors:\n" << sway.Errors().toStdString();
        shown = screen.copy(client);
        tick = reference.Find(shown, 1, running.elapsed() / 30 + 10);
    }
    if (tick < 0)
        shown.save(QStringLiteral("wayland-unseen.png"));
    ASSERT_GE(tick, 0) << "after being shown again the window shows none of ticks " << expected - 40 << " to "
                       << running.elapsed() / 30 << "; without catching up it would be near tick 70";
    const QRect label = tuvralin::ToQRect(tuvralin::Scene::Label1Area());
    bool ink = false;
    for (int y = label.top(); y <= label.bottom() && !ink; ++y)
        for (int x = label.left(); x <= label.right() && !ink; ++x)
            ink = shown.pixel(x, y) != qRgb(192, 192, 192);
    EXPECT_TRUE(ink) << "the counter shows the cycle that ended while hidden";
}

TEST(UnseenWaylandTest, DecoratedBySwayAndClosedItEndsWithStatusZero)
{
    SwayServer sway;
    ASSERT_TRUE(sway.Failure().isEmpty()) << sway.Failure().toStdString();
    WaylandProgram program(sway.Socket(), sway.RuntimeDir());
    ASSERT_TRUE(program.Start());
    const std::optional<QRect> window = WaitForWindow(sway, program);
    ASSERT_TRUE(window) << "no window of the program in Sway's tree\n" << sway.Log().toStdString();
    EXPECT_LT(window->height(), ClientSize.height() + 32) << "the menu bar alone above the client area: Sway decorates";
    QThread::msleep(500);

    ASSERT_TRUE(sway.Command(QStringLiteral("[app_id=\"io.github.tuvralin.Tuvralin\"] kill"))) << "the close request sent";
    ASSERT_TRUE(program.Process().waitForFinished(5000)) << "closing the window ends the program";
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
}

} // namespace
