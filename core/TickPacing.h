#pragma once

#include "TickSchedule.h"

#include <cstdint>
#include <functional>

namespace tuvralin {

/// When the cartoon ticks, apart from any timer: the beat of TickSchedule, and the pause while
/// the window cannot be seen. Each front end keeps one, reads its own monotonic clock, runs the
/// ticks this hands out and sets its timer as it says; so every platform keeps the same time.
///
/// While any reason to pause holds, no tick is due and no timer should run. When the last one
/// ends, the ticks that fell due meanwhile are due at once (the animation counts whole cycles
/// instead of running them), so what shows is what continuous ticking would show, and the beat
/// goes on where it was.
class TickPacing {
public:
    static constexpr std::int64_t Millisecond = 1'000'000;  // ns
    static constexpr std::int64_t Interval = 30 * Millisecond;
    /// A timer event this much before a tick's time still runs it rather than nothing.
    static constexpr std::int64_t Early = 1 * Millisecond;
    /// A timer event later than this should set the timer back on the beat.
    static constexpr std::int64_t OffBeat = 3 * Millisecond;

    /// Nanoseconds on the front end's monotonic clock.
    using Clock = std::function<std::int64_t()>;
    /// Runs `ticks` ticks and shows the result; false if they failed, which stops the beat.
    using RunTicks = std::function<bool(std::uint64_t ticks)>;

    /// Why the window cannot be seen; any one of them pauses.
    enum class Unseen : unsigned {
        Unmapped = 1,          // minimised, or not shown yet
        Obscured = 2,          // wholly covered by other windows
        ScreenSaver = 4,       // the screen is locked or blanked
        NoFrameCallbacks = 8,  // the compositor stopped asking for frames
    };

    TickPacing();

    /// Starts the beat at `now` (nanoseconds): the first tick falls due one interval later.
    void Start(std::int64_t now);
    /// Stops for good, after a tick failed: nothing is due ever after.
    void Stop() { stopped_ = true; }
    bool Stopped() const { return stopped_; }

    /// The ticks that fell due by `now`; none while paused or stopped.
    std::uint64_t TakeDue(std::int64_t now);
    /// Whether, after taking the ticks due at `now`, the timer has drifted off the beat and should
    /// next fire at UntilNext(now) instead of its own period.
    bool OffTheBeat(std::int64_t now) const { return schedule_.Lateness(now) > OffBeat; }
    /// Nanoseconds from `now` to the next tick's time.
    std::int64_t UntilNext(std::int64_t now) const { return schedule_.UntilNext(now); }

    /// What the front end's timer does after an event or a resume.
    enum class Timer {
        Keep,        // goes on with its own period
        BackOnBeat,  // next fires after UntilNext(now), then with its period again
        Stop,        // the ticks failed: no timer ever again
    };
    /// A timer event: the ticks that fell due by the clock go to `run` (none while paused or
    /// stopped). A timer keeps its own phase, and a late event drifts it: then it is set back
    /// on the beat.
    Timer OnTimer(const Clock& clock, const RunTicks& run);
    /// After Change::Resumed: the ticks that fell due meanwhile go to `run` at once, and the
    /// timer goes on from the next tick's time.
    Timer Resume(const Clock& clock, const RunTicks& run);

    /// What a change of the reasons to pause asks of the front end.
    enum class Change {
        None,     // ticking goes on as it was, or stays paused
        Paused,   // stop the timer
        Resumed,  // call Resume(), or run TakeDue(now) at once and set the timer after UntilNext(now)
    };
    /// The reason starts or stops holding.
    Change SetUnseen(Unseen why, bool holds);
    bool Paused() const { return unseen_ != 0; }
    bool Holds(Unseen why) const { return (unseen_ & static_cast<unsigned>(why)) != 0; }

    /// Ticks taken since the start, late ones and caught-up ones included.
    std::uint64_t TicksTaken() const { return schedule_.Taken(); }

private:
    TickSchedule schedule_;
    unsigned unseen_ = 0;
    bool stopped_ = false;
};

} // namespace tuvralin
