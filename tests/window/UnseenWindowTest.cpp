// A cartoon that runs all day must cost nothing while nobody can see it. Unmapped, as a window
// manager minimises it, the program must not wake up at all: no timer, no tick. Mapped again, it
// first catches up with the ticks that fell due meanwhile, so that the window shows what it would
// show had it ticked all along: the walker where the time says and the counter on.

#include "ProgramWindow.h"
#include "ReferenceScene.h"
#include "Scene.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(UnseenWindowTest, HiddenItSleepsAndShownItCatchesUpWithTheTime)
{
    ProgramWindow program;
    ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
    QElapsedTimer running;
    running.start();

    // Hidden from two seconds in, across the end of the first cycle (tick 211), for six seconds.
    QThread::msleep(2000);
    program.Probe().Unmap(program.Window());
    QThread::msleep(500);  // the unmap reaches the program and its last tick passes
    const long before = program.ContextSwitches();
    QThread::msleep(5000);
    const long hiddenWakeUps = program.ContextSwitches() - before;
    EXPECT_LE(hiddenWakeUps, 3) << "wake-ups in 5 s while unmapped; ticking every 30 ms would be 166 or more";
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 8000 - running.elapsed())));

    program.Probe().Map(program.Window());
    QThread::msleep(200);
    ASSERT_EQ(program.Program().state(), QProcess::Running);

    // What continuous ticking shows now: the frame of a tick no further behind the clock than
    // the program's start-up and the grab's own delay account for.
    ReferenceScene reference;
    const long expected = running.elapsed() / 30;
    reference.AdvanceTo(expected - 40);
    long tick = -1;
    for (int attempt = 0; attempt < 5 && tick < 0; ++attempt)
        tick = reference.Find(program.GrabClient(), 1, running.elapsed() / 30 + 10);
    ASSERT_GE(tick, 0) << "after being shown again the window shows none of ticks " << expected - 40 << " to "
                       << running.elapsed() / 30 << "; without catching up it would be near tick 70";
    // The first cycle ended while the window was hidden: the counter is no longer empty.
    const QImage shown = program.GrabClient();
    const QRect label = Scene::Label1Area();
    bool ink = false;
    for (int y = label.top(); y <= label.bottom() && !ink; ++y)
        for (int x = label.left(); x <= label.right() && !ink; ++x)
            ink = shown.pixel(x, y) != qRgb(192, 192, 192);
    EXPECT_TRUE(ink) << "the counter shows the cycle that ended while hidden";
}

} // namespace
