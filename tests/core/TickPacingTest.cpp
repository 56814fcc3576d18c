// Every front end keeps time the same way: the beat of 30 ms on a monotonic clock, no tick while
// the window cannot be seen, and all that fell due meanwhile at once when it can again. Past
// faults this guards against: a second reason to pause that ended the pause of the first, and
// ticks handed out while paused or after a failed tick.

#include "TickPacing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tuvralin {
namespace {

constexpr std::int64_t Ms = TickPacing::Millisecond;
using Unseen = TickPacing::Unseen;
using Change = TickPacing::Change;

TEST(TickPacingTest, PausesAndResumesAsTheReasonsComeAndGo)
{
    // One step per row: at `at` ms, either a timer event (`why` empty) or a reason changing.
    const struct Row {
        std::int64_t at;
        bool event;
        Unseen why;
        bool holds;
        Change change;    // for a reason's change
        std::uint64_t due;  // ticks handed out at this step (an event, or TakeDue after a resume)
    } rows[] = {
        {30, true, {}, false, Change::None, 1},
        {60, true, {}, false, Change::None, 1},
        {75, false, Unseen::Obscured, true, Change::Paused, 0},
        {200, true, {}, false, Change::None, 0},                       // an event still queued
        {210, false, Unseen::ScreenSaver, true, Change::None, 0},      // already paused
        {400, false, Unseen::Obscured, false, Change::None, 0},        // the screen saver holds
        {400, false, Unseen::Obscured, false, Change::None, 0},        // told twice
        {700, false, Unseen::ScreenSaver, false, Change::Resumed, 21},  // ticks 3 ... 23 fell due
        {720, true, {}, false, Change::None, 1},                       // tick 24 a hair early
        {750, true, {}, false, Change::None, 1},
    };
    TickPacing pacing;
    pacing.Start(0);
    for (const Row& row : rows) {
        const std::int64_t now = row.at * Ms;
        if (row.event) {
            EXPECT_EQ(pacing.TakeDue(now), row.due) << "event at " << row.at;
        } else {
            EXPECT_EQ(pacing.SetUnseen(row.why, row.holds), row.change) << "change at " << row.at;
            if (row.change == Change::Resumed)
                EXPECT_EQ(pacing.TakeDue(now), row.due) << "resumed at " << row.at;
            else
                EXPECT_EQ(pacing.TakeDue(now), 0u) << "paused at " << row.at;
        }
    }
    EXPECT_EQ(pacing.TicksTaken(), 25u);
}

TEST(TickPacingTest, ALateEventIsOffTheBeatAndTheNextTickIsOnIt)
{
    TickPacing pacing;
    pacing.Start(0);
    EXPECT_EQ(pacing.TakeDue(31 * Ms), 1u);
    EXPECT_FALSE(pacing.OffTheBeat(31 * Ms));
    EXPECT_EQ(pacing.TakeDue(97 * Ms), 2u);
    EXPECT_TRUE(pacing.OffTheBeat(97 * Ms)) << "7 ms late";
    EXPECT_EQ(pacing.UntilNext(97 * Ms), 23 * Ms) << "tick 4 is due at 120 ms";
}

TEST(TickPacingTest, AfterAFailedTickNothingIsDueAndNothingResumes)
{
    TickPacing pacing;
    pacing.Start(0);
    pacing.Stop();
    EXPECT_EQ(pacing.TakeDue(10'000 * Ms), 0u);
    EXPECT_EQ(pacing.SetUnseen(Unseen::Unmapped, true), Change::None);
    EXPECT_EQ(pacing.SetUnseen(Unseen::Unmapped, false), Change::None);
    EXPECT_EQ(pacing.TakeDue(20'000 * Ms), 0u);
}

// Every front end's timer follows the same answers: keep the period while events come on the
// beat, back on the beat after a late one, nothing while paused, and no timer ever again once
// the ticks failed.
TEST(TickPacingTest, TimerEventsRunTheDueTicksAndSayWhatTheTimerDoes)
{
    const struct Row {
        std::int64_t at;  // ms
        bool fail;        // the ticks run at this event fail
        std::uint64_t ran;
        TickPacing::Timer next;
    } rows[] = {
        {30, false, 1, TickPacing::Timer::Keep},
        {61, false, 1, TickPacing::Timer::Keep},        // 1 ms late is on the beat
        {99, false, 1, TickPacing::Timer::BackOnBeat},  // 9 ms late
        {100, false, 0, TickPacing::Timer::Keep},       // nothing due: nothing to set
        {200, true, 3, TickPacing::Timer::Stop},
        {300, false, 0, TickPacing::Timer::Keep},       // stopped for good
    };
    TickPacing pacing;
    pacing.Start(0);
    std::int64_t now = 0;
    for (const Row& row : rows) {
        now = row.at * Ms;
        std::uint64_t ran = 0;
        const auto next = pacing.OnTimer([&now] { return now; }, [&ran, &row](std::uint64_t ticks) {
            ran = ticks;
            return !row.fail;
        });
        EXPECT_EQ(ran, row.ran) << "event at " << row.at;
        EXPECT_EQ(next, row.next) << "event at " << row.at;
    }
    EXPECT_TRUE(pacing.Stopped());
}

TEST(TickPacingTest, ResumingRunsWhatFellDueAndPutsTheTimerOnTheBeat)
{
    TickPacing pacing;
    pacing.Start(0);
    ASSERT_EQ(pacing.SetUnseen(Unseen::Unmapped, true), Change::Paused);
    std::int64_t now = 1000 * Ms;
    std::uint64_t ran = 0;
    ASSERT_EQ(pacing.SetUnseen(Unseen::Unmapped, false), Change::Resumed);
    EXPECT_EQ(pacing.Resume([&now] { return now; }, [&ran](std::uint64_t ticks) { return ran = ticks, true; }),
              TickPacing::Timer::BackOnBeat);
    EXPECT_EQ(ran, 33u) << "ticks 1 ... 33 fell due while it was unseen";
    EXPECT_EQ(pacing.UntilNext(now), 20 * Ms);
}

} // namespace
} // namespace tuvralin
