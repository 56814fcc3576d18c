// The schedule of one cycle, tick by tick, is what the viewer sees: a walker that shows up too
// early, a pose held one tick too long or a counter that stops at 32767 are all visible faults.
// These tests drive the core through a recording scene: ticks in, operations and state out.

#include "Animation.h"
#include "RecordingScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using tuvralin::Animation;
using tuvralin::OverflowError;

// What one tick asked of the window, split into the parts a viewer cares about.
struct TickOutcome {
    std::vector<std::string> operations;
    std::string shown;                  // "Left,Top" applied at the start of the tick
    std::optional<std::string> picture; // holder given to the walker, if any
    std::optional<std::string> caption; // counter text, if set
};

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest()
    {
        scene.Watch(animation.State());
        animation.StartUp();
    }

    TickOutcome RunTick()
    {
        animation.Tick();
        TickOutcome outcome;
        outcome.operations = scene.TakeOperations();
        std::string left;
        std::string top;
        for (const std::string& op : outcome.operations) {
            if (op.starts_with("Image4.Left "))
                left = op.substr(12);
            else if (op.starts_with("Image4.Top "))
                top = op.substr(11);
            else if (op.starts_with("Image4.Picture "))
                outcome.picture = op.substr(15);
            else if (op.starts_with("Label1.Caption "))
                outcome.caption = op.substr(15);
        }
        outcome.shown = left + "," + top;
        return outcome;
    }

    std::vector<TickOutcome> RunTicks(int count)
    {
        std::vector<TickOutcome> outcomes;
        for (int i = 0; i < count; ++i)
            outcomes.push_back(RunTick());
        return outcomes;
    }

    RecordingScene scene;
    Animation animation{scene};
};

// The picture the walker shows after each of the ticks first..last, as runs: "Image3x3 Image6x4".
std::string PictureRuns(const std::vector<TickOutcome>& outcomes, int first, int last)
{
    std::string current = "none";
    for (int tick = 1; tick < first; ++tick)
        if (outcomes[tick - 1].picture)
            current = *outcomes[tick - 1].picture;
    std::string runs;
    int length = 0;
    std::string runPicture;
    for (int tick = first; tick <= last; ++tick) {
        if (outcomes[tick - 1].picture)
            current = *outcomes[tick - 1].picture;
        if (length > 0 && current != runPicture) {
            runs += runPicture + "x" + std::to_string(length) + " ";
            length = 0;
        }
        runPicture = current;
        ++length;
    }
    runs += runPicture + "x" + std::to_string(length);
    return runs;
}

TEST_F(AnimationTest, StartUpSetsFirstValuesAndTouchesNoElement)
{
    // Values unlike any start-up value, so that every field must really be stored.
    auto& state = animation.State();
    state.PosX = -1234;
    state.PosY = 4321;
    state.Phase = 150;
    state.Frame = 7;
    state.Corpses = 99;
    animation.StartUp();
    EXPECT_EQ(state.PosX, 500);
    EXPECT_EQ(state.PosY, 5670);
    EXPECT_EQ(state.Phase, 0);
    EXPECT_EQ(state.Frame, 0);
    EXPECT_EQ(state.Corpses, 0);
    EXPECT_TRUE(scene.TakeOperations().empty());
}

TEST_F(AnimationTest, EveryTickShowsPendingPositionThenFortySceneryShapesInOrder)
{
    for (const TickOutcome& outcome : RunTicks(420)) {
        ASSERT_GE(outcome.operations.size(), 42u);
        EXPECT_TRUE(outcome.operations[0].starts_with("Image4.Left "));
        EXPECT_TRUE(outcome.operations[1].starts_with("Image4.Top "));
        for (int i = 1; i <= 20; ++i) {
            EXPECT_EQ(outcome.operations[2 * i],
                      "Line " + std::to_string(9000 + i) + " " + std::to_string(1800 + i) + " " +
                          std::to_string(11050 + i) + " " + std::to_string(2000 + i));
            EXPECT_EQ(outcome.operations[2 * i + 1],
                      "Line " + std::to_string(30 + i) + " " + std::to_string(7500 + i) + " " +
                          std::to_string(11100 + i) + " " + std::to_string(7700 + i));
        }
        // At most one rule acts: one picture or one caption after the shapes, never both.
        EXPECT_LE(outcome.operations.size(), 43u);
    }
}

TEST_F(AnimationTest, FirstCycleTimeline)
{
    struct Row {
        int tick;
        std::string shown;
        std::optional<std::string> picture;
        std::optional<std::string> caption;
    };
    const std::vector<Row> timeline = {
        {1, "500,5670", {}, {}},
        {10, "500,5670", {}, {}},
        {11, "500,5670", "Image3", {}},
        {12, "682,5670", {}, {}},
        {15, "1228,5670", "Image2", {}},
        {59, "9236,5670", "Image3", {}},
        {60, "9418,5670", {}, {}},
        {61, "9418,5670", {}, {}},
        {62, "9418,5670", {}, {}},
        {63, "9418,5486", {}, {}},
        {65, "9418,5118", "Image6", {}},
        {69, "9418,4382", "Image5", {}},
        {92, "9418,150", {}, {}},
        {93, "9418,-34", {}, {}},
        {94, "9418,-34", "Image7", {}},
        {95, "8700,-34", "Image7", {}},
        {99, "8700,-34", "Image7", {}},
        {100, "8700,-34", {}, {}},
        {101, "8700,-34", "Image8", {}},
        {102, "8580,70", {}, {}},
        {159, "1740,5998", {}, {}},
        {160, "1620,6102", {}, {}},
        {161, "1620,6102", "Image11", {}},
        {162, "1620,6300", "Image11", {}},
        {169, "1620,6300", "Image11", {}},
        {170, "1620,6300", {}, {}},
        {171, "1620,6300", {}, {}},
        {172, "1420,6300", {}, {}},
        {199, "-3980,6300", {}, {}},
        {200, "-4180,6300", {}, {}},
        {210, "-4180,6300", {}, {}},
        {211, "-4180,6300", {}, "Трупов: 1"},
        {212, "500,5670", "Image3", {}},
        {213, "682,5670", {}, {}},
    };
    const auto outcomes = RunTicks(213);
    for (const Row& row : timeline) {
        const TickOutcome& outcome = outcomes[row.tick - 1];
        EXPECT_EQ(outcome.shown, row.shown) << "tick " << row.tick;
        EXPECT_EQ(outcome.picture, row.picture) << "tick " << row.tick;
        EXPECT_EQ(outcome.caption, row.caption) << "tick " << row.tick;
    }
    for (int tick = 1; tick <= 210; ++tick)
        EXPECT_FALSE(outcomes[tick - 1].caption) << "caption set early, at tick " << tick;
}

TEST_F(AnimationTest, PoseSequencesFollowTheSharedFrameCounter)
{
    const auto outcomes = RunTicks(211);
    EXPECT_EQ(PictureRuns(outcomes, 1, 10), "nonex10");
    EXPECT_EQ(PictureRuns(outcomes, 11, 61), "Image3x4 Image2x4 Image3x4 Image2x4 Image3x4 Image2x4 Image3x4 Image2x4 "
                                             "Image3x4 Image2x4 Image3x4 Image2x4 Image3x3");
    // The walking pose stays for the first three climbing ticks: Walk leaves Frame at 1.
    EXPECT_EQ(PictureRuns(outcomes, 62, 93), "Image3x3 Image6x4 Image5x4 Image6x4 Image5x4 Image6x4 Image5x4 Image6x5");
    EXPECT_EQ(PictureRuns(outcomes, 94, 100), "Image7x7");
    EXPECT_EQ(PictureRuns(outcomes, 101, 160), "Image8x6 Image9x6 Image10x6 Image9x1 Image8x6 Image9x6 Image10x6 Image9x1 "
                                               "Image8x6 Image9x6 Image10x6 Image9x1 Image8x3");
    EXPECT_EQ(PictureRuns(outcomes, 161, 211), "Image11x51");
}

// Perch and Land store their position before giving the picture; Walk, Climb and Fly give the
// picture from the frame before the step and move only afterwards. The state noted when the
// picture is given shows which came first.
TEST_F(AnimationTest, PictureIsGivenBeforeOrAfterTheMoveAsEachRuleRequires)
{
    struct Row {
        int tick;
        std::string rule;
        std::string holder;
        std::int16_t posX, posY, frame;                // when the picture is given
        std::int16_t posXAfter, posYAfter, frameAfter; // when the tick has ended
    };
    const std::vector<Row> rows = {
        {11, "Walk", "Image3", 500, 5670, 0, 682, 5670, 1},
        {65, "Climb", "Image6", 9418, 5118, 4, 9418, 4934, 5},
        {94, "Perch", "Image7", 8700, -34, 0, 8700, -34, 0},
        {101, "Fly", "Image8", 8700, -34, 0, 8580, 70, 1},
        {161, "Land", "Image11", 1620, 6300, 2, 1620, 6300, 2},
    };
    std::map<int, std::vector<RecordingScene::PictureGiven>> given;
    std::map<int, tuvralin::WalkerState> after;
    for (int tick = 1; tick <= 161; ++tick) {
        animation.Tick();
        given[tick] = scene.TakePictures();
        after[tick] = animation.State();
    }
    for (const Row& row : rows) {
        SCOPED_TRACE("tick " + std::to_string(row.tick) + ", " + row.rule);
        ASSERT_EQ(given[row.tick].size(), 1u);
        const auto& picture = given[row.tick].front();
        EXPECT_EQ(picture.holder, row.holder);
        EXPECT_EQ(picture.posX, row.posX);
        EXPECT_EQ(picture.posY, row.posY);
        EXPECT_EQ(picture.frame, row.frame);
        EXPECT_EQ(after[row.tick].PosX, row.posXAfter);
        EXPECT_EQ(after[row.tick].PosY, row.posYAfter);
        EXPECT_EQ(after[row.tick].Frame, row.frameAfter);
    }
}

TEST_F(AnimationTest, CycleEndResetsStateAndLaterCyclesRepeatTheFirst)
{
    const auto outcomes = RunTicks(211 + 201 * 4);
    EXPECT_EQ(animation.State().Corpses, 5);
    for (int n = 1; n <= 5; ++n) {
        const int end = 211 + 201 * (n - 1);
        EXPECT_EQ(outcomes[end - 1].caption, "Трупов: " + std::to_string(n)) << "cycle " << n;
    }
    int captions = 0;
    for (const TickOutcome& outcome : outcomes)
        captions += outcome.caption ? 1 : 0;
    EXPECT_EQ(captions, 5);

    // Each later cycle (phases 11 ... 211) asks exactly what the first one did from tick 11 on.
    for (int offset = 1; offset <= 201; ++offset) {
        const TickOutcome& first = outcomes[10 + offset - 1];
        const TickOutcome& fourth = outcomes[211 + 201 * 2 + offset - 1];
        EXPECT_EQ(fourth.shown, first.shown) << "offset " << offset;
        EXPECT_EQ(fourth.picture, first.picture) << "offset " << offset;
    }
}

TEST_F(AnimationTest, CycleEndStoresTheStartOfTheNextWalk)
{
    RunTicks(211);
    const auto& state = animation.State();
    EXPECT_EQ(state.Phase, 10);
    EXPECT_EQ(state.Frame, 0);
    EXPECT_EQ(state.PosX, 500);
    EXPECT_EQ(state.PosY, 5670);
    EXPECT_EQ(state.Corpses, 1);
}

TEST_F(AnimationTest, CounterKeepsCountingPast32767)
{
    animation.State().Corpses = 32766;
    const auto outcomes = RunTicks(211 + 201 * 2);
    EXPECT_EQ(outcomes[211 - 1].caption, "Трупов: 32767");
    EXPECT_EQ(outcomes[412 - 1].caption, "Трупов: 32768");
    EXPECT_EQ(outcomes[613 - 1].caption, "Трупов: 32769");
    EXPECT_EQ(animation.State().Corpses, 32769);
}

TEST_F(AnimationTest, CounterAtItsOwnLimitRaisesOverflowAndKeepsTheCycleState)
{
    animation.State().Corpses = INT64_MAX;
    RunTicks(210);
    const auto before = animation.State();
    EXPECT_THROW(animation.Tick(), OverflowError);
    auto after = before;
    after.Phase = 211;
    EXPECT_EQ(animation.State(), after);
    for (const std::string& op : scene.TakeOperations())
        EXPECT_FALSE(op.starts_with("Label1.Caption")) << op;
}

TEST_F(AnimationTest, PhaseOverflowStopsTheTickAfterTheScenery)
{
    animation.State().Phase = 32767;
    EXPECT_THROW(animation.Tick(), OverflowError);
    const auto operations = scene.TakeOperations();
    EXPECT_EQ(operations.size(), 42u);  // position and the 40 shapes, then the count fails
    EXPECT_EQ(animation.State().Phase, 32767);
}

} // namespace
