#pragma once

#include <cstdint>

namespace tuvralin {

/// The beat of the timer ticks: tick n of a run falls due n intervals after the run's start, on
/// a monotonic clock. However late the timer's events come, or however long nothing came at all
/// (a stalled machine, a hidden window), the ticks that fell due meanwhile are counted, so the
/// cartoon keeps time over any span. It only counts; the caller reads the clock and runs them.
class TickSchedule {
public:
    /// `interval` between ticks; a tick counts as due from `early` before its time, so that a
    /// timer event that comes a hair early is not taken for none. Any unit, the same throughout.
    TickSchedule(std::int64_t interval, std::int64_t early);

    /// Starts the beat at `now`: the first tick falls due one interval later.
    void Start(std::int64_t now);
    /// The ticks that fell due by `now` and were not taken before; they count as taken now.
    std::uint64_t TakeDue(std::int64_t now);
    /// How far `now` lies behind the due time of the last tick taken: zero on the beat.
    std::int64_t Lateness(std::int64_t now) const;
    /// The time from `now` to the due time of the next tick not taken yet; zero if it is due.
    std::int64_t UntilNext(std::int64_t now) const;
    std::uint64_t Taken() const { return taken_; }

private:
    std::int64_t DueTime(std::uint64_t tick) const;

    std::int64_t interval_;
    std::int64_t early_;
    std::int64_t start_ = 0;
    std::uint64_t taken_ = 0;
};

} // namespace tuvralin
