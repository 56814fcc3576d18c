/*
 * Counts due ticks from a start time by integer division and remembers how many were taken, so
 * each call hands out only the ticks newly due.
 */
#include "TickSchedule.h"

#include <algorithm>

namespace tuvralin {

TickSchedule::TickSchedule(std::int64_t interval, std::int64_t early)
    : interval_(interval)
    , early_(early)
{
}

void TickSchedule::Start(std::int64_t now)
{
    start_ = now;
    taken_ = 0;
}

std::int64_t TickSchedule::DueTime(std::uint64_t tick) const
{
    return start_ + static_cast<std::int64_t>(tick) * interval_;
}

std::uint64_t TickSchedule::TakeDue(std::int64_t now)
{
    // A monotonic clock never goes back; if one did, nothing would be due until it caught up.
    const std::int64_t since = now + early_ - start_;
    // This also covers a clock read earlier than the start.
    if (since < interval_)
        return 0;
    // For example, with a 30 ms interval and 1 ms early, 59 ms after the start gives since = 60
    // ms, so two ticks are due.
    const auto due = static_cast<std::uint64_t>(since / interval_);
    if (due <= taken_)
        return 0;
    const std::uint64_t fresh = due - taken_;
    taken_ = due;
    return fresh;
}

std::int64_t TickSchedule::Lateness(std::int64_t now) const
{
    return std::max<std::int64_t>(0, now - DueTime(taken_));
}

std::int64_t TickSchedule::UntilNext(std::int64_t now) const
{
    return std::max<std::int64_t>(0, DueTime(taken_ + 1) - now);
}

} // namespace tuvralin
