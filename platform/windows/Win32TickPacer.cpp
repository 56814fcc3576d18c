#include "Win32TickPacer.h"

#include <algorithm>
#include <stdexcept>

namespace tuvralin {

namespace {

// Windows 10 1803 and later wake a high-resolution timer on time instead of at the next tick of
// the system's 15.6 ms clock; elsewhere the flag is refused and a plain timer does.
constexpr DWORD HighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

HANDLE MakeTimer()
{
    if (HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, HighResolutionTimer, TIMER_ALL_ACCESS))
        return timer;
    return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

} // namespace

Win32TickPacer::Win32TickPacer(RunTicks run)
    : run_(std::move(run))
    , now_([this] { return Now(); })
    , timer1_(MakeTimer())
{
    if (!timer1_)
        throw std::runtime_error("cannot make the animation's timer");
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    frequency_ = frequency.QuadPart;
    // Nothing ticks before the window is shown.
    pacing_.SetUnseen(Unseen::Unmapped, true);
}

std::int64_t Win32TickPacer::Now() const
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    constexpr std::int64_t Second = 1'000'000'000;
    return count.QuadPart / frequency_ * Second + count.QuadPart % frequency_ * Second / frequency_;
}

void Win32TickPacer::Start()
{
    pacing_.Start(Now());
    Arm();
}

void Win32TickPacer::Stop()
{
    pacing_.Stop();
    Disarm();
}

void Win32TickPacer::OnTimer1() { Apply(pacing_.OnTimer(now_, run_)); }

void Win32TickPacer::Apply(TickPacing::Timer next)
{
    switch (next) {
    case TickPacing::Timer::Keep:
        break;
    case TickPacing::Timer::BackOnBeat:
        // A timer keeps its own phase, and a window timer rounds to the system's clock: the
        // beat is the schedule's.
        Arm();
        break;
    case TickPacing::Timer::Stop:
        Stop();
        break;
    }
}

void Win32TickPacer::Arm()
{
    if (pacing_.Stopped() || Paused())
        return;
    const std::int64_t wait = pacing_.UntilNext(Now());
    constexpr auto Period = static_cast<LONG>(TickPacing::Interval / TickPacing::Millisecond);
    if (modalWindow_) {
        // The first event on time, then every period; SetTimer has no first due time of its own.
        const auto milliseconds = static_cast<UINT>((wait + TickPacing::Millisecond - 1) / TickPacing::Millisecond);
        SetTimer(modalWindow_, ModalTimerId, std::max<UINT>(milliseconds, USER_TIMER_MINIMUM), nullptr);
        modalFirst_ = true;
        return;
    }
    // Relative due times are negative, in units of 100 ns; a tick due now fires at once. Then
    // periodic, so that a tick costs no call to set the timer.
    LARGE_INTEGER due;
    due.QuadPart = -std::max<std::int64_t>(wait / 100, 1);
    SetWaitableTimer(timer1_.get(), &due, Period, nullptr, nullptr, FALSE);
}

void Win32TickPacer::OnModalTimer()
{
    if (modalFirst_ && modalWindow_) {
        modalFirst_ = false;
        SetTimer(modalWindow_, ModalTimerId, static_cast<UINT>(TickPacing::Interval / TickPacing::Millisecond), nullptr);
    }
    OnTimer1();
}

void Win32TickPacer::Disarm()
{
    CancelWaitableTimer(timer1_.get());
    if (modalWindow_)
        KillTimer(modalWindow_, ModalTimerId);
}

void Win32TickPacer::SetModalLoop(HWND window, bool inside)
{
    Disarm();
    modalWindow_ = inside ? window : nullptr;
    Arm();
}

void Win32TickPacer::SetUnseen(Unseen why, bool holds)
{
    switch (pacing_.SetUnseen(why, holds)) {
    case TickPacing::Change::None:
        break;
    case TickPacing::Change::Paused:
        Disarm();
        break;
    case TickPacing::Change::Resumed:
        Apply(pacing_.Resume(now_, run_));
        break;
    }
}

} // namespace tuvralin
