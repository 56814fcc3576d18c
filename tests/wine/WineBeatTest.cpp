// On the beat under Wine as on Linux: tick n falls due n x 30 ms after the start by the monotonic
// clock, and a timer event that comes late runs every tick that fell due, so the cartoon keeps
// time whatever Windows' timers do (SetTimer rounds to the system's 15.6 ms clock, a waitable
// timer keeps its own phase). Two grabs 15 s apart must be 500 ticks apart, give or take the
// grabs' own latency. Under the Russian locale, where the counter's pixels are known exactly,
// so that a grab is not taken for the same moment of another cycle. TUVRALIN_BEAT_SECONDS sets
// another span and the test prints the rate, for a measurement.

#include "ReferenceScene.h"
#include "WineDesktop.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The tick the window shows, and when it was grabbed (ms since the program's start).
struct Seen {
    long tick = -1;
    qint64 at = 0;
};

Seen TickShown(WineDesktop& desktop, ReferenceScene& reference)
{
    const qint64 before = desktop.SinceStart();
    const QImage grab = desktop.GrabClient().convertToFormat(QImage::Format_RGB32);
    const qint64 after = desktop.SinceStart();
    const long tick = reference.Find(grab, 1, after / 30 + 5);
    if (tick < 0 || reference.Caption().empty())
        return {tick, (before + after) / 2};
    const QRect box = reference.LabelBox(1);
    const bool counter = grab.copy(box) == desktop.GdiLabel(reference.Caption(), 1, box.size());
    return {counter ? tick : -1, (before + after) / 2};
}

// The first grab that shows another tick than the one before it: that tick began just now. Some
// frames repeat over several ticks (the man standing still), which a grab alone cannot tell.
Seen OnAChange(WineDesktop& desktop, ReferenceScene& reference)
{
    // Every cycle's frames are the same but for the counter, which the grab supplies: the search
    // starts less than a cycle before the clock, after the program's start-up of a few seconds.
    reference.AdvanceTo(desktop.SinceStart() / 30 - 150);
    Seen last = TickShown(desktop, reference);
    for (int tries = 0; tries < 2000; ++tries) {
        QThread::msleep(2);
        const Seen next = TickShown(desktop, reference);
        if (next.tick >= 0 && last.tick >= 0 && next.tick != last.tick)
            return next;
        last = next;
    }
    return {};
}

TEST(WineBeatTest, TwoGrabsFifteenSecondsApartAreFiveHundredTicksApart)
{
    const char* setting = std::getenv("TUVRALIN_BEAT_SECONDS");
    const int seconds = setting ? std::atoi(setting) : 15;
    WineDesktop desktop({96, {1024, 768}, true});
    ASSERT_TRUE(desktop.Start()) << desktop.Failure().toStdString();
    ReferenceScene reference;
    reference.AcceptPartialDesktopRepaints();
    reference.TakeLabelFromSeen();
    // GDI's counters of the cycles the span covers, drawn before the clock matters.
    for (int corpses = 1; corpses <= seconds / 6 + 2; ++corpses)
        ASSERT_FALSE(desktop.GdiLabel("Трупов: " + std::to_string(corpses), 1, reference.LabelBox(1).size()).isNull());
    const Seen first = OnAChange(desktop, reference);
    ASSERT_GE(first.tick, 0);
    QThread::msleep(static_cast<unsigned long>(seconds) * 1000);
    const Seen second = OnAChange(desktop, reference);
    ASSERT_GE(second.tick, 0);
    const double span = static_cast<double>(second.at - first.at);
    const long ran = second.tick - first.tick;
    std::printf("%ld ticks in %.3f s: %.1f ticks a minute\n", ran, span / 1000, ran * 60000.0 / span);
    EXPECT_NEAR(static_cast<double>(ran), span / 30, 3.0) << "ticks between grabs " << span << " ms apart";
}

} // namespace
