// A cartoon that runs all day must cost nothing while nobody can see it. On Wayland nothing tells
// a client that its window is hidden except that the compositor stops answering its frame
// callbacks, as Sway does for a window on a workspace not shown. Then the program must not wake
// up at all; shown again, it first catches up with the ticks that fell due meanwhile, so that the
// window shows what it would show had it ticked all along, the counter on. On its own subsurface,
// whose commits Qt does not see, as through Qt's backing store.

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

// Whether the client area goes to its own subsurface (the default) or through Qt's backing store.
class UnseenWaylandTest : public ::testing::TestWithParam<bool> {};

TEST_P(UnseenWaylandTest, HiddenItSleepsAndShownItCatchesUpWithTheTime)
{
    SwayServer sway;
    ASSERT_TRUE(sway.Failure().isEmpty()) << sway.Failure().toStdString();
    WaylandProgram program(sway.Socket(), sway.RuntimeDir(), {},
                           GetParam() ? QStringLiteral(TUVRALIN) : QStringLiteral(TUVRALIN_BACKING_STORE));
    ASSERT_TRUE(program.Start());
    QElapsedTimer running;
    running.start();

    std::optional<QRect> window;
    for (const QDeadlineTimer deadline(10000); !window && !deadline.hasExpired() && program.Running();) {
        window = sway.WindowOf(program.Pid());
        if (!window || window->isEmpty()) {
            window.reset();
            QThread::msleep(100);
        }
    }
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
        shown.save(QStringLiteral("wayland-unseen-%1.png").arg(GetParam() ? "direct" : "qt"));
    ASSERT_GE(tick, 0) << "after being shown again the window shows none of ticks " << expected - 40 << " to "
                       << running.elapsed() / 30 << "; without catching up it would be near tick 70";
    const QRect label = tuvralin::ToQRect(tuvralin::Scene::Label1Area());
    bool ink = false;
    for (int y = label.top(); y <= label.bottom() && !ink; ++y)
        for (int x = label.left(); x <= label.right() && !ink; ++x)
            ink = shown.pixel(x, y) != qRgb(192, 192, 192);
    EXPECT_TRUE(ink) << "the counter shows the cycle that ended while hidden";
}

INSTANTIATE_TEST_SUITE_P(Paths, UnseenWaylandTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "OwnSubsurface" : "QtBackingStore");
});

} // namespace
