// The timer's events come late now and then: a loaded machine stalls every process for tens of
// milliseconds, a suspended one for hours. A past fault: each event ran one tick whatever its
// time, so the cartoon lost the ticks that fell due meanwhile and counted 1990 instead of 2000 in
// a minute. The beat is the clock's: however the events come, the ticks run by any moment are
// exactly those that fell due by then, so any minute holds 2000 of them, give or take the one at
// its edge.

#include "TickSchedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using tuvralin::TickSchedule;

constexpr std::int64_t Interval = 30'000;  // µs
constexpr std::int64_t Early = 1'000;

struct Case {
    const char* name;
    std::vector<std::int64_t> events;      // µs after the start
    std::vector<std::uint64_t> ticksRun;  // by each event
};

class TickScheduleCases : public ::testing::TestWithParam<Case> {};

TEST_P(TickScheduleCases, EachEventRunsTheTicksThatFellDue)
{
    TickSchedule schedule(Interval, Early);
    schedule.Start(1'000'000);
    std::vector<std::uint64_t> run;
    for (const std::int64_t event : GetParam().events)
        run.push_back(schedule.TakeDue(1'000'000 + event));
    EXPECT_EQ(run, GetParam().ticksRun);
}

INSTANTIATE_TEST_SUITE_P(
    Events, TickScheduleCases,
    ::testing::Values(Case{"OnTheBeat", {30'000, 60'000, 90'000}, {1, 1, 1}},
                      Case{"AHairEarlyStillRuns", {29'500, 59'200, 90'000}, {1, 1, 1}},
                      Case{"TooEarlyRunsNothingYet", {25'000, 30'000}, {0, 1}},
                      Case{"LateByLessThanATick", {30'000, 80'000, 90'000}, {1, 1, 1}},
                      Case{"AStallRunsAllThatFellDue", {30'000, 160'000, 180'000}, {1, 4, 1}},
                      Case{"TwoEventsInOneInterval", {30'000, 45'000, 60'000}, {1, 0, 1}},
                      Case{"AnHourAway", {30'000, 3'600'030'000}, {1, 120'000}},
                      Case{"BeforeTheStart", {-5'000, 0, 30'000}, {0, 0, 1}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Events as a loaded machine delivers them: mostly on time, often a little late, sometimes after a
// stall of up to half a second, and now and then set on a new phase as Qt does after a late one.
TEST(TickScheduleTest, AnyMinuteHolds2000TicksHoweverTheEventsCome)
{
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<std::int64_t> small(0, 3'000);
    std::uniform_int_distribution<std::int64_t> stall(30'000, 500'000);
    TickSchedule schedule(Interval, Early);
    schedule.Start(0);

    struct Moment {
        std::int64_t time;
        std::uint64_t run;
    };
    std::vector<Moment> moments;
    std::uint64_t run = 0;
    std::int64_t next = Interval;
    while (next < 10 * 60'000'000) {
        const int what = kind(random);
        const std::int64_t delay = what < 70 ? 0 : what < 97 ? small(random) : stall(random);
        const std::int64_t now = next + delay;
        run += schedule.TakeDue(now);
        moments.push_back({now, run});
        // The ticks run by any moment are those whose time has come.
        ASSERT_EQ(run, static_cast<std::uint64_t>((now + Early) / Interval)) << "at " << now << " µs";
        next = delay > Interval ? now + Interval : next + Interval;
    }
    // So every minute that begins and ends with an event holds 2000 ticks, give or take one.
    for (std::size_t first = 0, last = 0; first < moments.size(); ++first) {
        while (last < moments.size() && moments[last].time < moments[first].time + 60'000'000)
            ++last;
        if (last == moments.size())
            break;
        const std::int64_t span = moments[last].time - moments[first].time;
        const auto ticks = static_cast<std::int64_t>(moments[last].run - moments[first].run);
        const std::int64_t expected = span / Interval;
        ASSERT_LE(std::abs(ticks - expected), 1) << "from " << moments[first].time << " µs over " << span << " µs";
    }
}

TEST(TickScheduleTest, AfterALateEventTheNextTickKeepsItsTimeOnTheBeat)
{
    TickSchedule schedule(Interval, Early);
    schedule.Start(0);
    EXPECT_EQ(schedule.TakeDue(30'000), 1u);
    EXPECT_EQ(schedule.Lateness(30'000), 0);
    EXPECT_EQ(schedule.UntilNext(30'000), 30'000);
    // 47 ms late: ticks 2 and 3 run, and tick 4 falls due 13 ms later, not 30.
    EXPECT_EQ(schedule.TakeDue(107'000), 2u);
    EXPECT_EQ(schedule.Lateness(107'000), 17'000);
    EXPECT_EQ(schedule.UntilNext(107'000), 13'000);
    EXPECT_EQ(schedule.Taken(), 3u);
}

} // namespace
