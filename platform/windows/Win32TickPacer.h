#pragma once

#include "TickPacing.h"
#include "Win32Handles.h"

#include <cstdint>
#include <functional>

namespace tuvralin {

/// Keeps the cartoon on its beat with Windows' timers. `Timer1` is a periodic waitable timer of
/// 30 ms from the next tick's due time on the monotonic clock; each of its events runs the ticks
/// that fell due, usually one, after a late event all that fell due meanwhile, and the timer is
/// set back on the beat. While Windows
/// runs a modal loop of its own (the window dragged by its caption, a menu open) the program's
/// loop does not wait on Timer1, so a window timer stands in. While the window cannot be seen no
/// timer runs at all; when it can again, the ticks that fell due meanwhile run first.
class Win32TickPacer {
public:
    using Unseen = TickPacing::Unseen;
    using RunTicks = TickPacing::RunTicks;
    /// The window timer's id during modal loops.
    static constexpr UINT_PTR ModalTimerId = 1;

    explicit Win32TickPacer(RunTicks run);
    // The pacing reads the clock through this object.
    Win32TickPacer(const Win32TickPacer&) = delete;
    Win32TickPacer& operator=(const Win32TickPacer&) = delete;

    /// Starts the beat now; the first tick falls due one interval later.
    void Start();
    /// Stops for good, after a tick failed.
    void Stop();

    /// The waitable timer the program's message loop waits for.
    HANDLE Timer1() const { return timer1_.get(); }
    /// An event of Timer1: the ticks that fell due.
    void OnTimer1();
    /// An event of the window timer that stands in during a modal loop.
    void OnModalTimer();
    /// Windows enters or leaves a modal loop on `window`'s thread.
    void SetModalLoop(HWND window, bool inside);

    /// The reason starts or stops holding. When the last one stops, the ticks that fell due
    /// meanwhile run at once and the timer goes on from the next tick's due time.
    void SetUnseen(Unseen why, bool holds);
    bool Paused() const { return pacing_.Paused(); }
    /// Ticks run since the start, late ones and caught-up ones included.
    std::uint64_t TicksRun() const { return pacing_.TicksTaken(); }

private:
    std::int64_t Now() const;
    /// Sets the timer as the pacing says.
    void Apply(TickPacing::Timer next);
    /// The timer, to fire at the next tick's due time.
    void Arm();
    void Disarm();

    RunTicks run_;
    TickPacing::Clock now_;  // what the pacing reads
    KernelHandle timer1_;
    std::int64_t frequency_ = 1;  // of the performance counter, per second
    TickPacing pacing_;
    HWND modalWindow_ = nullptr;  // the window whose modal loop runs, if any
    bool modalFirst_ = false;     // the window timer's first event, set for the next due time
};

} // namespace tuvralin
