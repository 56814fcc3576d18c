// scene-trace is how a developer reads the animation without a window, so its lines must be
// exactly the core's operations in order, and a mistyped argument must never look like a trace.

#include "RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

ProgramResult Trace(const std::vector<std::string>& arguments) { return RunProgram(SCENE_TRACE, arguments); }

TEST(SceneTraceTest, PrintsEachOperationWithItsTickNumber)
{
    const auto result = Trace({"11"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 11u * 42u + 1u);
    EXPECT_EQ(lines[0], "1 Image4.Left 500");
    EXPECT_EQ(lines[1], "1 Image4.Top 5670");
    EXPECT_EQ(lines[2], "1 Line 9001 1801 11051 2001");
    EXPECT_EQ(lines[3], "1 Line 31 7501 11101 7701");
    EXPECT_EQ(lines[41], "1 Line 50 7520 11120 7720");
    EXPECT_EQ(lines[42], "2 Image4.Left 500");
    EXPECT_EQ(lines.back(), "11 Image4.Picture Image3");
}

// Landmarks of two whole cycles, negative places included: they must come out as plain
// integers ("-34"), on the tick that makes them.
TEST(SceneTraceTest, TwoCyclesShowTheLandmarksOfTheSchedule)
{
    const auto result = Trace({"412"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = Lines(result.out);
    for (const std::string expected : {"59 Image4.Left 9236", "94 Image4.Top -34", "94 Image4.Picture Image7",
                                       "161 Image4.Top 6102", "161 Image4.Picture Image11",
                                       "211 Image4.Left -4180", "211 Label1.Caption Трупов: 1",
                                       "412 Label1.Caption Трупов: 2"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << expected;
    EXPECT_EQ(lines.back(), "412 Label1.Caption Трупов: 2");

    // An ordinary tick is the position and the 40 shapes; a picture or a caption adds one line.
    std::map<std::string, int> perTick;
    for (const std::string& line : lines)
        ++perTick[line.substr(0, line.find(' '))];
    EXPECT_EQ(perTick.size(), 412u);
    const std::vector<std::pair<std::string, int>> counts = {
        {"1", 42}, {"12", 42}, {"60", 42}, {"200", 42}, {"94", 43}, {"211", 43}, {"412", 43}};
    for (const auto& [tick, count] : counts)
        EXPECT_EQ(perTick[tick], count) << "tick " << tick;
}

TEST(SceneTraceTest, ZeroTicksPrintsNothing)
{
    const auto result = Trace({"0"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
}

TEST(SceneTraceTest, CorpsesOptionSetsTheCounterAfterStartUp)
{
    for (const auto& arguments : {std::vector<std::string>{"211", "--corpses", "32767"},
                                  std::vector<std::string>{"--corpses", "32767", "211"}}) {
        const auto result = Trace(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Lines(result.out).back(), "211 Label1.Caption Трупов: 32768");
    }
    EXPECT_EQ(Lines(Trace({"211"}).out).back(), "211 Label1.Caption Трупов: 1");
}

TEST(SceneTraceTest, BadArgumentsGetOneLineAndUsageAndStatusTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"ten"},
        {"12x"},
        {"-5"},
        {"99999999999999999999999"},
        {"1000000000000000000"},
        {"5", "--corpses"},
        {"5", "--corpses", "many"},
        {"5", "--corpses", "-1"},
        {"5", "--corpses", "1000000000000001"},
        {"5", "--corpses", "1", "--corpses", "2"},
        {"-x"},
        {"5", "--speed", "2"},
        {"5", "6"},
        {""},
    };
    for (const auto& arguments : cases) {
        const auto result = Trace(arguments);
        std::string shown;
        for (const auto& a : arguments)
            shown += "'" + a + "' ";
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_EQ(result.out, "") << shown;
        const auto lines = Lines(result.err);
        ASSERT_EQ(lines.size(), 2u) << shown << result.err;
        EXPECT_TRUE(lines[0].starts_with("scene-trace: ")) << lines[0];
        EXPECT_TRUE(lines[1].starts_with("usage: scene-trace")) << lines[1];
    }
}

// A minus sign makes a count negative whatever follows it, so "-0" is refused too, and a
// negative number too large to read is still reported as negative.
TEST(SceneTraceTest, CountsWithAMinusAreRefusedAsNegative)
{
    const std::vector<std::vector<std::string>> cases = {
        {"-0"},
        {"-99999999999999999999"},
        {"5", "--corpses", "-0"},
        {"5", "--corpses", "-99999999999999999999"},
    };
    for (const auto& arguments : cases) {
        const auto result = Trace(arguments);
        EXPECT_EQ(result.status, 2) << arguments.back();
        EXPECT_EQ(result.out, "") << arguments.back();
        const auto lines = Lines(result.err);
        ASSERT_EQ(lines.size(), 2u) << result.err;
        EXPECT_EQ(lines[0], "scene-trace: " + std::string(arguments.size() == 1 ? "TICKS" : "--corpses") +
                      " must not be negative: " + arguments.back());
    }
}

} // namespace
