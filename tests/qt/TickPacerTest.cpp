// The window keeps the cartoon on the clock's beat. Past faults this guards against: a timer
// event that came late ran one tick, so a stalled machine lost ticks for good; a hidden window
// kept ticking all night; and one shown again started where it had stopped instead of where the
// time says. Here the window runs on a clock of the test's, moved by hand, and Timer1's events
// are delivered by hand as well.

#include "Form1.h"
#include "Scene.h"
#include "SceneFixtures.h"
#include "UnseenWatch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tuvralin {
namespace {

using fixtures::PlaceholderPictures;

constexpr std::int64_t Millisecond = 1'000'000;  // ns

class TickPacerTest : public ::testing::Test {
protected:
    TickPacerTest()
    {
        form.Pacer().SetClock([this] { return now; });
        form.Timer1().stop();  // its events come from the test
    }

    // Moves the clock on, then delivers one Timer1 event.
    void EventAfter(std::int64_t milliseconds)
    {
        now += milliseconds * Millisecond;
        form.Pacer().OnTimer1();
    }

    // The ticks whose time has come by now, a hair early included.
    std::uint64_t DueByTheClock() const { return static_cast<std::uint64_t>((now + Millisecond) / (30 * Millisecond)); }

    // The state `ticks` ticks after start-up, by plain ticking.
    static WalkerState Expected(std::uint64_t ticks)
    {
        Form1 reference(PlaceholderPictures());
        reference.Pacer().Stop();
        for (std::uint64_t tick = 0; tick < ticks; ++tick)
            reference.SceneAnimation().Tick();
        return reference.SceneAnimation().State();
    }

    std::int64_t now = 0;
    Form1 form{PlaceholderPictures()};
};

TEST_F(TickPacerTest, EventsOnTheBeatRunOneTickEach)
{
    for (int event = 0; event < 5; ++event)
        EventAfter(30);
    EXPECT_EQ(form.Pacer().TicksRun(), 5u);
    EXPECT_EQ(form.SceneAnimation().State(), Expected(5));
}

// What a repaint clears of the shapes depends on where the walker was a tick before; had the
// ticks of a late event been repainted once at their end, the ground behind the walking man
// would show a gap where no tick leaves one.
TEST_F(TickPacerTest, ALateEventRunsTheTicksThatFellDueAndShowsWhatTickingShows)
{
    for (int event = 0; event < 20; ++event)
        EventAfter(30);
    EventAfter(127);  // the machine stalled mid-walk: ticks 21 to 24 fell due meanwhile
    EXPECT_EQ(form.Pacer().TicksRun(), 24u);
    EXPECT_EQ(form.SceneAnimation().State(), Expected(24));

    Form1 reference(PlaceholderPictures());
    reference.Pacer().Stop();
    for (int tick = 0; tick < 24; ++tick)
        reference.RunTick();
    EXPECT_TRUE(form.SceneElements().Surface() == reference.SceneElements().Surface())
        << "the window shows a picture that no tick repainted after its own leaves";
}

// That the catch-up counts whole cycles instead of running them, whatever the stall, is the
// core's CatchUpTest (it counts the scene operations); here the window's pacer hands it the
// ticks of three hours and the state is where the time says.
TEST_F(TickPacerTest, AStallOfHoursLeavesTheCycleWhereTheTimeSays)
{
    EventAfter(3 * 3600 * 1000);  // 360,000 ticks
    EXPECT_EQ(form.Pacer().TicksRun(), 360000u);
    const auto& state = form.SceneAnimation().State();
    EXPECT_EQ(state.Corpses, (360000 - 211) / 201 + 1);
    // Where a cycle stands does not depend on how many came before it.
    auto expected = Expected(211 + (360000 - 211) % 201);
    expected.Corpses = state.Corpses;
    EXPECT_EQ(state, expected);
}

TEST_F(TickPacerTest, UnseenNothingTicksAndSeenAgainItCatchesUp)
{
    EventAfter(30);
    for (const auto why : {TickPacer::Unseen::Unmapped, TickPacer::Unseen::Obscured, TickPacer::Unseen::ScreenSaver}) {
        const std::uint64_t before = form.Pacer().TicksRun();
        form.Pacer().SetUnseen(why, true);
        EXPECT_TRUE(form.PausedWhileUnseen());
        EXPECT_FALSE(form.Timer1().isActive());
        EventAfter(3000);  // an event still queued runs nothing
        EXPECT_EQ(form.Pacer().TicksRun(), before);
        now += 4000 * Millisecond;
        form.Pacer().SetUnseen(why, false);
        EXPECT_FALSE(form.PausedWhileUnseen());
        EXPECT_EQ(form.Pacer().TicksRun(), DueByTheClock()) << "seen again, it caught up at once";
    }
    EXPECT_EQ(form.SceneAnimation().State(), Expected(form.Pacer().TicksRun()));
}

TEST_F(TickPacerTest, TwoReasonsToPauseBothHaveToEnd)
{
    EventAfter(30);
    form.Pacer().SetUnseen(TickPacer::Unseen::ScreenSaver, true);
    form.Pacer().SetUnseen(TickPacer::Unseen::Obscured, true);
    now += 1000 * Millisecond;
    form.Pacer().SetUnseen(TickPacer::Unseen::ScreenSaver, false);
    EXPECT_TRUE(form.PausedWhileUnseen()) << "still wholly covered";
    EXPECT_EQ(form.Pacer().TicksRun(), 1u);
    now += 1000 * Millisecond;
    form.Pacer().SetUnseen(TickPacer::Unseen::Obscured, false);
    EXPECT_EQ(form.Pacer().TicksRun(), DueByTheClock());
}

// Every platform's way of telling (X11 visibility, frame callbacks, the screen saver) reaches the
// pacer the same way: a watch that reports, followed by the pacer.
TEST_F(TickPacerTest, AFollowedWatchPausesWhileItHolds)
{
    UnseenWatch frames(TickPacing::Unseen::NoFrameCallbacks);
    form.Pacer().Follow(frames);
    EventAfter(30);
    frames.Report(true);
    EXPECT_TRUE(form.PausedWhileUnseen());
    now += 2000 * Millisecond;
    frames.Report(false);
    EXPECT_FALSE(form.PausedWhileUnseen());
    EXPECT_EQ(form.Pacer().TicksRun(), DueByTheClock());

    UnseenWatch already(TickPacing::Unseen::ScreenSaver);
    already.Report(true);
    form.Pacer().Follow(already);
    EXPECT_TRUE(form.PausedWhileUnseen()) << "a watch that holds when it is followed pauses at once";
}

} // namespace
} // namespace tuvralin
