#include "TickPacer.h"

#include <chrono>

namespace {

using std::chrono::nanoseconds;
constexpr std::int64_t Interval = nanoseconds(std::chrono::milliseconds(TickPacer::TickInterval)).count();
// A timer event this much before a tick's time still runs it rather than nothing.
constexpr std::int64_t Early = nanoseconds(std::chrono::milliseconds(1)).count();
// An event later than this sets Timer1 back on the beat.
constexpr std::int64_t OffBeat = nanoseconds(std::chrono::milliseconds(3)).count();

int CeilingMilliseconds(std::int64_t ns) { return static_cast<int>((ns + 999'999) / 1'000'000); }

} // namespace

TickPacer::TickPacer(RunTicks run, QObject* parent)
    : QObject(parent)
    , run_(std::move(run))
    , schedule_(Interval, Early)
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
    clock_ = [clock = std::move(clock), offset, origin] { return clock() - origin + offset; };
}

void TickPacer::Start()
{
    // The clock is read before the timer starts, so its events never come before the beat.
    schedule_.Start(Now());
    stopped_ = false;
    if (!Paused())
        timer1_.start();
}

void TickPacer::Stop()
{
    stopped_ = true;
    timer1_.stop();
    resumeOnBeat_.stop();
}

bool TickPacer::RunDue()
{
    const std::uint64_t due = schedule_.TakeDue(Now());
    if (due > 0 && !run_(due)) {
        Stop();
        return false;
    }
    return true;
}

void TickPacer::OnTimer1()
{
    if (stopped_ || Paused())
        return;
    const std::uint64_t before = schedule_.Taken();
    if (!RunDue())
        return;
    // Qt keeps a late periodic timer on its own new phase; the beat is the schedule's.
    if (schedule_.Taken() != before && schedule_.Lateness(Now()) > OffBeat)
        BackOnBeat();
}

void TickPacer::BackOnBeat()
{
    timer1_.stop();
    resumeOnBeat_.start(CeilingMilliseconds(schedule_.UntilNext(Now())));
}

void TickPacer::SetUnseen(Unseen why, bool holds)
{
    const unsigned before = unseen_;
    if (holds)
        unseen_ |= static_cast<unsigned>(why);
    else
        unseen_ &= ~static_cast<unsigned>(why);
    if (stopped_ || (before != 0) == (unseen_ != 0))
        return;
    if (Paused()) {
        timer1_.stop();
        resumeOnBeat_.stop();
    } else if (RunDue()) {
        BackOnBeat();
    }
}
