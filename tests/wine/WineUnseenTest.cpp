// Nothing while unseen, under Wine as on Linux: minimised, the program must not wake up at all;
// restored, it first catches up with the ticks that fell due meanwhile, so the window shows the
// frame the time says, with the counter of the cycle that ended while it was minimised.

#include "ReferenceScene.h"
#include "WineDesktop.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(WineUnseenTest, MinimisedItSleepsAndRestoredItCatchesUpWithTheTime)
{
    WineDesktop desktop;
    ASSERT_TRUE(desktop.Start()) << desktop.Failure().toStdString();

    // Seen, it ticks: some 33 wake-ups a second.
    const long seenBefore = desktop.ContextSwitches();
    QThread::msleep(1000);
    const long seen = desktop.ContextSwitches() - seenBefore;
    EXPECT_GE(seen, 25) << "wake-ups in 1 s while shown";

    // Minimised from a second in, across the end of the first cycle (tick 211), for six seconds.
    ASSERT_TRUE(desktop.Tell({QStringLiteral("minimize")}));
    QThread::msleep(500);
    ASSERT_EQ(desktop.Probe({QStringLiteral("window")}).value(QStringLiteral("iconic")), QStringLiteral("1"));
    const long before = desktop.ContextSwitches();
    QThread::msleep(4000);
    EXPECT_LE(desktop.ContextSwitches() - before, 8) << "wake-ups in 4 s while minimised; ticking would be 133 or more";
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 8000 - desktop.SinceStart())));

    ASSERT_TRUE(desktop.Tell({QStringLiteral("restore")}));
    QThread::msleep(300);
    ASSERT_EQ(desktop.Program().state(), QProcess::Running);
    ReferenceScene reference;
    reference.TakeLabelFromSeen();
    const long expected = desktop.SinceStart() / 30;
    reference.AdvanceTo(expected - 40);
    long tick = -1;
    for (int attempt = 0; attempt < 5 && tick < 0; ++attempt)
        tick = reference.Find(desktop.GrabClient(), 1, desktop.SinceStart() / 30 + 10);
    EXPECT_GE(tick, 0) << "restored, the window shows none of ticks " << expected - 40 << " to "
                       << desktop.SinceStart() / 30 << "; it did not catch up with the time";
    EXPECT_FALSE(reference.Caption().empty()) << "the counter shows the cycle that ended while minimised";
}

} // namespace
