/*
 * Wraps TickSchedule with pause and stop: while either holds, TakeDue takes nothing, so the
 * schedule's count falls behind and the ticks due meanwhile come due together afterwards.
 */
#include "TickPacing.h"

namespace tuvralin {

TickPacing::TickPacing()
    : schedule_(Interval, Early)
{
}

void TickPacing::Start(std::int64_t now)
{
    schedule_.Start(now);
    stopped_ = false;
}

std::uint64_t TickPacing::TakeDue(std::int64_t now)
{
    if (stopped_ || Paused())
        return 0;
    return schedule_.TakeDue(now);
}

TickPacing::Timer TickPacing::OnTimer(const Clock& clock, const RunTicks& run)
{
    const std::uint64_t due = TakeDue(clock());
    if (due == 0)
        return Timer::Keep;
    if (!run(due)) {
        Stop();
        return Timer::Stop;
    }
    // The clock is read again after the run, so the time the run itself took counts toward being
    // off the beat.
    return OffTheBeat(clock()) ? Timer::BackOnBeat : Timer::Keep;
}

TickPacing::Timer TickPacing::Resume(const Clock& clock, const RunTicks& run)
{
    const std::uint64_t due = TakeDue(clock());
    if (due > 0 && !run(due)) {
        Stop();
        return Timer::Stop;
    }
    return Timer::BackOnBeat;
}

TickPacing::Change TickPacing::SetUnseen(Unseen why, bool holds)
{
    const bool wasPaused = Paused();
    if (holds)
        unseen_ |= static_cast<unsigned>(why);
    else
        unseen_ &= ~static_cast<unsigned>(why);
    // A stopped pacer reports no change, and so does a second reason added to one already holding;
    // only a flip between no reason and some reason is reported.
    if (stopped_ || wasPaused == Paused())
        return Change::None;
    return Paused() ? Change::Paused : Change::Resumed;
}

} // namespace tuvralin
