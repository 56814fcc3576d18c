#pragma once

#include "TickSchedule.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

/// Keeps the cartoon on its beat: `Timer1` fires every 30 ms and each event runs the ticks that
/// fell due by the monotonic clock, usually one; after an event that came late, all that fell
/// due meanwhile, and the timer is set back on the beat.
///
/// While the window cannot be seen, for any of the reasons below, nothing ticks and nothing
/// wakes the program. When it can be seen again, the ticks that fell due meanwhile run first (the
/// animation counts whole cycles instead of running them), so what shows is what continuous
/// ticking would show, and the beat goes on where it was.
class TickPacer final : public QObject {
    Q_OBJECT
public:
    static constexpr int TickInterval = 30;  // ms

    /// Why the window cannot be seen; any one of them pauses.
    enum class Unseen : unsigned { Unmapped = 1, Obscured = 2, ScreenSaver = 4, NoFrameCallbacks = 8 };

    /// Nanoseconds on a monotonic clock.
    using Clock = std::function<std::int64_t()>;
    /// Runs `ticks` ticks and shows the result; false if they failed, which stops the beat.
    using RunTicks = std::function<bool(std::uint64_t ticks)>;

    explicit TickPacer(RunTicks run, QObject* parent = nullptr);

    /// Starts the beat now; the first tick falls due one interval later.
    void Start();
    /// Stops for good, after a tick failed.
    void Stop();
    /// Another clock instead of the monotonic one, from now on; for tests.
    void SetClock(Clock clock);

    /// The reason starts or stops holding. When the last one stops, the ticks that fell due
    /// meanwhile run at once and Timer1 goes on from the next tick's time.
    void SetUnseen(Unseen why, bool holds);
    bool Paused() const { return unseen_ != 0; }
    /// Ticks run since the start, late ones and caught-up ones included.
    std::uint64_t TicksRun() const { return schedule_.Taken(); }

    QTimer& Timer1() { return timer1_; }
    /// Timer1's event: the ticks that fell due.
    void OnTimer1();

private:
    std::int64_t Now() const;
    /// Runs what fell due by now; false if that failed.
    bool RunDue();
    /// Timer1 again, from the next tick's due time on.
    void BackOnBeat();

    RunTicks run_;
    Clock clock_;
    QElapsedTimer monotonic_;
    tuvralin::TickSchedule schedule_;
    QTimer timer1_;
    QTimer resumeOnBeat_;  // one shot to the next due time, then Timer1 again
    unsigned unseen_ = 0;
    bool stopped_ = false;
};
