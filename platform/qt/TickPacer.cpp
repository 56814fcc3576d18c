/*
 * Drives TickPacing with two Qt timers: timer1_ repeats every interval and calls OnTimer1, and
 * resumeOnBeat_ fires once to restart timer1_ at a due time. Each decision of the pacing comes
 * back as an enum, which Apply or SetUnseen turns into timer starts and stops. Watches reach
 * SetUnseen through Follow.
 */
#include "TickPacer.h"

#include "UnseenWatch.h"

namespace tuvralin {

namespace {

// Rounds up so the one-shot never fires before the tick is due: 12,000,001 ns gives 13 ms.
int CeilingMilliseconds(std::int64_t ns) { return static_cast<int>((ns + TickPacing::Millisecond - 1) / TickPacing::Millisecond); }

} // namespace

TickPacer::TickPacer(RunTicks run, QObject* parent)
    : QObject(parent)
    , run_(std::move(run))
    , now_([this] { return Now(); })
{
    monotonic_.start();
    timer1_.setTimerType(Qt::PreciseTimer);
    timer1_.setInterval(TickInterval);
    connect(&timer1_, &QTimer::timeout, this, &TickPacer::OnTimer1);
    resumeOnBeat_.setSingleShot(true);
    resumeOnBeat_.setTimerType(Qt::PreciseTimer);
    connect(&resumeOnBeat_, &QTimer::timeout, this, [this] {
        timer1_.start();
        OnTimer1();
    });
}

std::int64_t TickPacer::Now() const { return clock_ ? clock_() : monotonic_.nsecsElapsed(); }

void TickPacer::SetClock(Clock clock)
{
    // The beat keeps its phase: the new clock starts where the old one is now.
    const std::int64_t offset = Now();
    const std::int64_t origin = clock();
    // With the old time at 5,000 and the new clock reading 100, a later reading of 150 gives
    // 5,050.
    clock_ = [clock = std::move(clock), offset, origin] { return clock() - origin + offset; };
}

void TickPacer::Start()
{
    // The clock is read before the timer starts, so its events never come before the beat.
    pacing_.Start(Now());
    // If a reason already holds (Follow ran before Start), the beat is set but no timer runs until
    // SetUnseen resumes.
    if (!Paused())
        timer1_.start();
}

void TickPacer::Stop()
{
    pacing_.Stop();
    timer1_.stop();
    resumeOnBeat_.stop();
}

void TickPacer::OnTimer1() { Apply(pacing_.OnTimer(now_, run_)); }

void TickPacer::Apply(TickPacing::Timer next)
{
    switch (next) {
    case TickPacing::Timer::Keep:
        break;
    case TickPacing::Timer::BackOnBeat:
        BackOnBeat();
        break;
    case TickPacing::Timer::Stop:
        Stop();
        break;
    }
}

void TickPacer::BackOnBeat()
{
    timer1_.stop();
    resumeOnBeat_.start(CeilingMilliseconds(pacing_.UntilNext(Now())));
}

void TickPacer::SetUnseen(Unseen why, bool holds)
{
    switch (pacing_.SetUnseen(why, holds)) {
    case TickPacing::Change::None:
        break;
    case TickPacing::Change::Paused:
        timer1_.stop();
        resumeOnBeat_.stop();
        break;
    case TickPacing::Change::Resumed:
        // Resume runs the overdue ticks and says how the timer goes on, which Apply carries out.
        Apply(pacing_.Resume(now_, run_));
        break;
    }
}

void TickPacer::Follow(UnseenWatch& watch)
{
    const Unseen why = watch.Reason();
    connect(&watch, &UnseenWatch::changed, this, [this, why](bool holds) { SetUnseen(why, holds); });
    // A watch that already holds is applied now, because its changed signal fires only on a
    // change.
    if (watch.Holds())
        SetUnseen(why, true);
}

} // namespace tuvralin
