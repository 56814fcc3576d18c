// Nothing while unseen, under Wine as on Linux: minimised, the program must not wake up at all;
// restored, it first catches up with the ticks that fell due meanwhile, so the window shows the
// frame the time says, with the counter of the cycle that ended while it was minimised. Every
// cycle's frames are the same but for the counter, so the test runs under the Russian locale,
// where the counter's pixels are known exactly (what GDI draws for the described font): a window
// a cycle behind shows another counter.

#include "ReferenceScene.h"
#include "WineDesktop.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

// The tick the window shows, searched for in [from, to], with its counter checked; -1 if none.
long TickShown(WineDesktop& desktop, ReferenceScene& reference, long from, long to)
{
    reference.AdvanceTo(from);
    const QImage seen = desktop.GrabClient().convertToFormat(QImage::Format_RGB32);
    const long tick = reference.Find(seen, 1, to);
    if (tick < 0)
        return -1;
    const QRect box = reference.LabelBox(1);
    const std::string caption = reference.Caption();
    if (caption.empty()) {
        QImage empty(box.size(), QImage::Format_RGB32);
        empty.fill(qRgb(192, 192, 192));
        return seen.copy(box) == empty ? tick : -1;
    }
    return seen.copy(box) == desktop.GdiLabel(caption, 1, box.size()) ? tick : -1;
}

TEST(WineUnseenTest, MinimisedItSleepsAndRestoredItCatchesUpWithTheTime)
{
    WineDesktop desktop({96, {1024, 768}, true});
    ASSERT_TRUE(desktop.Start()) << desktop.Failure().toStdString();
    ReferenceScene reference;
    reference.AcceptPartialDesktopRepaints();
    reference.TakeLabelFromSeen();
    // GDI's counter of the first cycle, drawn before the clock matters.
    ASSERT_FALSE(desktop.GdiLabel("Трупов: 1", 1, reference.LabelBox(1).size()).isNull());

    const qint64 firstAt = desktop.SinceStart();
    const long first = TickShown(desktop, reference, 0, firstAt / 30 + 5);
    ASSERT_GE(first, 0) << "no tick's frame before minimising";
    ASSERT_LT(first, 120) << "the first cycle should still be on";
    // Seen, it ticks: some 100 wake-ups a second under Wine (each call into the window system
    // waits for wineserver), so that the count below could tell.
    const long seenBefore = desktop.ContextSwitches();
    QThread::msleep(2000);
    EXPECT_GE(desktop.ContextSwitches() - seenBefore, 60) << "wake-ups in 2 s while shown";

    // Minimised for seven seconds, across the end of the first cycle (tick 211).
    ASSERT_TRUE(desktop.Tell({QStringLiteral("minimize")}));
    const qint64 minimisedAt = desktop.SinceStart();
    QThread::msleep(500);
    ASSERT_EQ(desktop.Probe({QStringLiteral("window")}).value(QStringLiteral("iconic")), QStringLiteral("1"));
    const long before = desktop.ContextSwitches();
    QThread::msleep(4000);
    EXPECT_LE(desktop.ContextSwitches() - before, 8) << "wake-ups in 4 s while minimised; ticking would be 133 or more";
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, minimisedAt + 7000 - desktop.SinceStart())));

    ASSERT_TRUE(desktop.Tell({QStringLiteral("restore")}));
    QThread::msleep(300);
    ASSERT_EQ(desktop.Program().state(), QProcess::Running);
    // Where the clock says: as many ticks on from the first grab as 30 ms went by since.
    const long expected = first + (desktop.SinceStart() - firstAt) / 30;
    long tick = -1;
    for (int attempt = 0; attempt < 5 && tick < 0; ++attempt)
        tick = TickShown(desktop, reference, expected - 30, first + (desktop.SinceStart() - firstAt) / 30 + 30);
    EXPECT_GE(tick, 0) << "restored, the window shows none of ticks " << expected - 30 << " to " << expected + 30
                       << " with their counter; it did not catch up with the time";
    EXPECT_GT(tick, 211) << "the counter shows the cycle that ended while minimised";
}

} // namespace
