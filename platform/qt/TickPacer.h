#pragma once

#include "TickPacing.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace tuvralin {

class UnseenWatch;

/// Keeps the cartoon on its beat with Qt's timers: `Timer1` fires every 30 ms and each event
/// runs the ticks that fell due by the monotonic clock, usually one; after an event that came
/// late, all that fell due meanwhile, and the timer is set back on the beat. While the window
/// cannot be seen nothing ticks and no timer runs; when it can again, the ticks that fell due
/// meanwhile run first (TickPacing says when).
class TickPacer final : public QObject {
    Q_OBJECT
public:
    static constexpr int TickInterval = static_cast<int>(TickPacing::Interval / TickPacing::Millisecond);  // ms
    using Unseen = TickPacing::Unseen;

    using Clock = TickPacing::Clock;
    using RunTicks = TickPacing::RunTicks;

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
    /// Pauses while `watch` says the window cannot be seen.
    void Follow(UnseenWatch& watch);
    bool Paused() const { return pacing_.Paused(); }
    /// Ticks run since the start, late ones and caught-up ones included.
    std::uint64_t TicksRun() const { return pacing_.TicksTaken(); }

    QTimer& Timer1() { return timer1_; }
    /// Timer1's event: the ticks that fell due.
    void OnTimer1();

private:
    std::int64_t Now() const;
    /// Sets the timers as the pacing says.
    void Apply(TickPacing::Timer next);
    /// Timer1 again, from the next tick's due time on.
    void BackOnBeat();

    RunTicks run_;
    Clock clock_;  // a test's, or none for the monotonic one
    Clock now_;    // what the pacing reads
    QElapsedTimer monotonic_;
    TickPacing pacing_;
    QTimer timer1_;
    QTimer resumeOnBeat_;  // one shot to the next due time, then Timer1 again
};

} // namespace tuvralin
