// A cartoon that runs all day must cost nothing while nobody can see it: unmapped, as a window
// manager minimises it; wholly covered by other windows, which the X server tells when no
// compositing manager runs; and while the desktop's screen saver or lock is on, as desktops
// announce on the session bus. Then the program must not wake up at all. Seen again, it first
// catches up with the ticks that fell due meanwhile, so that the window shows what it would show
// had it ticked all along: the walker where the time says and the counter on.

#include "FakeScreenSaver.h"
#include "ProgramWindow.h"
#include "ReferenceScene.h"
#include "QtPixels.h"
#include "Scene.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The window shows the frame of a tick no further behind the clock than the program's start-up
// and the grab's own delay account for, and the counter shows a cycle that ended while unseen.
void ExpectCaughtUp(ProgramWindow& program, const QElapsedTimer& running, const char* when)
{
    ReferenceScene reference;
    const long expected = running.elapsed() / 30;
    reference.AdvanceTo(expected - 40);
    long tick = -1;
    for (int attempt = 0; attempt < 5 && tick < 0; ++attempt)
        tick = reference.Find(program.GrabClient(), 1, running.elapsed() / 30 + 10);
    EXPECT_GE(tick, 0) << when << ": the window shows none of ticks " << expected - 40 << " to "
                       << running.elapsed() / 30 << "; it did not catch up with the time";
    const QImage shown = program.GrabClient();
    const QRect label = tuvralin::ToQRect(tuvralin::Scene::Label1Area());
    bool ink = false;
    for (int y = label.top(); y <= label.bottom() && !ink; ++y)
        for (int x = label.left(); x <= label.right() && !ink; ++x)
            ink = shown.pixel(x, y) != qRgb(192, 192, 192);
    EXPECT_TRUE(ink) << when << ": the counter shows the cycle that ended while unseen";
}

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
    EXPECT_LE(program.WakeUpsOver(5000), 3) << "wake-ups in 5 s while unmapped; ticking would be 166 or more";
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 8000 - running.elapsed())));

    program.Probe().Map(program.Window());
    QThread::msleep(200);
    ASSERT_EQ(program.Program().state(), QProcess::Running);
    ExpectCaughtUp(program, running, "mapped again");
}

TEST(UnseenWindowTest, WhollyCoveredItSleepsAndUncoveredItCatchesUp)
{
    ProgramWindow program;
    ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
    QElapsedTimer running;
    running.start();

    // Covered from three seconds in, across the end of the first cycle, for seven seconds.
    QThread::msleep(3000);
    const std::uint32_t cover = program.Probe().CoverWith(QRect(QPoint(0, 0), program.Probe().ScreenSize()), qRgb(0, 0, 255));
    QThread::msleep(500);
    EXPECT_LE(program.WakeUpsOver(6000), 12) << "wake-ups in 6 s while wholly covered; ticking would be 200";
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 10000 - running.elapsed())));

    program.Probe().Unmap(cover);
    QThread::msleep(200);
    ASSERT_EQ(program.Program().state(), QProcess::Running);
    ExpectCaughtUp(program, running, "uncovered");
    // Seen, it ticks again.
    EXPECT_GE(program.WakeUpsOver(1000), 25);
}

TEST(UnseenWindowTest, BehindTheScreenSaverItSleepsAndAfterItCatchesUp)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "no private dbus-daemon";
    QDBusConnection desktop = bus.Connect();
    ASSERT_TRUE(desktop.isConnected());
    FakeScreenSaver screenSaver(desktop, QStringLiteral("freedesktop"), true);  // already on at the start
    ASSERT_TRUE(screenSaver.Registered());

    ProgramWindow::Options options;
    options.sessionBus = bus.Address();
    ProgramWindow program(options);
    ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
    QElapsedTimer running;
    running.start();

    // Asked at start, the screen saver is on: nothing ticks.
    ProgramWindow::Pump(1000);
    EXPECT_LE(program.WakeUpsOver(3000), 6) << "wake-ups in 3 s behind the screen saver it found at start";
    screenSaver.Set(false);
    ProgramWindow::Pump(300);
    EXPECT_GE(program.WakeUpsOver(1000), 25) << "it ticks once the screen saver is off";

    // On again across the end of the first cycle, off again at ten seconds.
    screenSaver.Set(true);
    ProgramWindow::Pump(500);
    EXPECT_LE(program.WakeUpsOver(5000), 10) << "wake-ups in 5 s behind the screen saver";
    ProgramWindow::Pump(std::max<qint64>(0, 10000 - running.elapsed()));
    screenSaver.Set(false);
    ProgramWindow::Pump(200);
    ASSERT_EQ(program.Program().state(), QProcess::Running);
    ExpectCaughtUp(program, running, "after the screen saver");
    EXPECT_TRUE(program.Program().readAllStandardError().isEmpty());
}

// Where the session bus has no screen saver, or there is no bus at all, the program ticks as
// ever and says nothing about it.
TEST(UnseenWindowTest, WithoutAScreenSaverItTicksAndSaysNothing)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "no private dbus-daemon";
    for (const QString& address : {bus.Address(), QString()}) {
        ProgramWindow::Options options;
        options.sessionBus = address;
        ProgramWindow program(options);
        ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
        ProgramWindow::Pump(1000);
        EXPECT_GE(program.WakeUpsOver(1000), 25) << "bus: " << address.toStdString();
        EXPECT_TRUE(program.Program().readAllStandardError().isEmpty()) << "bus: " << address.toStdString();
    }
}

} // namespace
