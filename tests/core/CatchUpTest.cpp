// While the window is hidden nothing ticks; when it shows again the animation catches up with
// the ticks that fell due. What is seen afterwards must be exactly what plain ticking shows:
// the walker's place, picture and the counter, from any phase of any cycle, for a few ticks or
// for a month of them. And catching up a month must cost no more than catching up an hour.

#include "Animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using tuvralin::Animation;
using tuvralin::Holder;

// Keeps what the elements end up showing, and counts the operations that got there.
class ElementScene final : public tuvralin::SceneOperations {
public:
    void SetImage4Left(double twips) override { Count(), left = twips; }
    void SetImage4Top(double twips) override { Count(), top = twips; }
    void SetImage4Picture(Holder holder) override { Count(), picture = holder; }
    void SetLabel1Caption(std::string_view text) override { Count(), caption.assign(text); }
    void Line(double, double, double, double) override { Count(); }

    double left = 480;
    double top = 5880;
    std::optional<Holder> picture;
    std::string caption;
    std::uint64_t operations = 0;

private:
    void Count() { ++operations; }
};

std::string Describe(const ElementScene& scene, const tuvralin::WalkerState& state)
{
    return "walker at (" + std::to_string(scene.left) + ", " + std::to_string(scene.top) + ") showing " +
           (scene.picture ? std::string(tuvralin::HolderName(*scene.picture)) : std::string("nothing")) +
           ", caption \"" + scene.caption + "\"; PosX " + std::to_string(state.PosX) + " PosY " +
           std::to_string(state.PosY) + " Phase " + std::to_string(state.Phase) + " Frame " +
           std::to_string(state.Frame) + " Corpses " + std::to_string(state.Corpses);
}

// Starting points: the first cycle's opening pause, its walk, its last tick, a later cycle's
// first tick, flight and coffin, a cycle end.
constexpr std::uint64_t Starts[] = {0, 5, 10, 100, 210, 211, 212, 300, 370, 412};
// Inside a cycle, on and around cycle ends, many cycles, and millions of ticks (a day is 2.88
// million).
constexpr std::uint64_t Counts[] = {0,   1,    9,    150,  200,  201,       202,       211,      401,
                                    402, 403,  603,  1000, 40'301, 1'000'000, 2'880'000, 2'880'211};

TEST(CatchUpTest, LeavesStateAndElementsAsPlainTickingDoes)
{
    for (const std::uint64_t start : Starts) {
        ElementScene plainScene;
        Animation plain(plainScene);
        plain.StartUp();
        for (std::uint64_t i = 0; i < start; ++i)
            plain.Tick();
        std::uint64_t plainTicks = 0;  // ticks since `start`, counted up through the sorted table

        for (const std::uint64_t count : Counts) {
            ElementScene caughtScene;
            Animation caught(caughtScene);
            caught.StartUp();
            for (std::uint64_t i = 0; i < start; ++i)
                caught.Tick();
            caught.CatchUp(count);

            for (; plainTicks < count; ++plainTicks)
                plain.Tick();
            const std::string where = "from tick " + std::to_string(start) + ", " + std::to_string(count) + " ticks";
            EXPECT_EQ(caught.State(), plain.State()) << where << "\n caught up: "
                                                     << Describe(caughtScene, caught.State())
                                                     << "\n plain:     " << Describe(plainScene, plain.State());
            EXPECT_EQ(caughtScene.left, plainScene.left) << where;
            EXPECT_EQ(caughtScene.top, plainScene.top) << where;
            EXPECT_EQ(caughtScene.picture, plainScene.picture) << where;
            EXPECT_EQ(caughtScene.caption, plainScene.caption) << where;
        }
    }
}

// A month away and a year away ask the scene for no more than an hour away: at most the rest of
// the current cycle and two more are run, the others only counted.
TEST(CatchUpTest, CostDoesNotGrowWithTheTicksCaughtUp)
{
    constexpr std::uint64_t Hour = 120'000;
    std::vector<std::uint64_t> operations;
    for (const std::uint64_t ticks : {Hour, 720 * Hour, 8760 * Hour, std::uint64_t{1} << 50}) {
        ElementScene scene;
        Animation animation(scene);
        animation.StartUp();
        animation.CatchUp(ticks);
        operations.push_back(scene.operations);
        EXPECT_EQ(animation.State().Corpses, static_cast<std::int64_t>((ticks - 10) / Animation::CycleTicks))
            << ticks << " ticks";
    }
    // 42 operations a tick, at most 210 + 2 * 201 ticks run.
    for (const std::uint64_t count : operations)
        EXPECT_LE(count, 42u * (210 + 2 * Animation::CycleTicks));
}

TEST(CatchUpTest, ACounterThatWouldOverflowIsAnError)
{
    ElementScene scene;
    Animation animation(scene);
    animation.StartUp();
    animation.CatchUp(211);
    animation.State().Corpses = INT64_MAX - 3;
    EXPECT_THROW(animation.CatchUp(10 * Animation::CycleTicks), tuvralin::OverflowError);
}

} // namespace
