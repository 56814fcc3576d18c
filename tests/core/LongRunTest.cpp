// Days of unattended running, at full speed: 40 300 cycles take the counter well past 32 767,
// where a 16-bit counter would have ended the program. On the way every field must stay inside
// the range the schedule gives it, and every cycle end must count exactly one more.

#include "Animation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps only what this test checks; the 40 shapes per tick cost nothing here.
class CaptionScene final : public tuvralin::SceneOperations {
public:
    void SetImage4Left(double) override {}
    void SetImage4Top(double) override {}
    void SetImage4Picture(tuvralin::Holder) override {}
    void SetLabel1Caption(std::string_view text) override
    {
        caption.assign(text);
        ++captions;
    }
    void Line(double, double, double, double) override {}

    std::string caption;
    long captions = 0;
};

TEST(LongRunTest, FortyThousandCyclesKeepEveryFieldInRangeAndCountEachCycleOnce)
{
    constexpr long Cycles = 40'300;
    CaptionScene scene;
    tuvralin::Animation animation(scene);
    animation.StartUp();
    const auto& state = animation.State();

    long failures = 0;
    auto check = [&](bool ok, const char* what, long tick) {
        if (!ok && ++failures <= 5)
            ADD_FAILURE() << what << " at tick " << tick;
    };
    long tick = 0;
    for (long cycle = 1; cycle <= Cycles; ++cycle) {
        const long end = 211 + 201 * (cycle - 1);
        while (tick < end) {
            ++tick;
            animation.Tick();
            check(state.PosX >= -4180 && state.PosX <= 9418, "PosX out of range", tick);
            check(state.PosY >= -34 && state.PosY <= 6300, "PosY out of range", tick);
            check(state.Phase >= 1 && state.Phase <= 211, "Phase out of range", tick);
            check(state.Frame >= 0 && state.Frame <= 18, "Frame out of range", tick);
            check(state.Corpses == (tick == end ? cycle : cycle - 1), "counter off", tick);
        }
        check(scene.captions == cycle, "not one caption per cycle", tick);
        check(scene.caption == "Трупов: " + std::to_string(cycle), "caption not matching the counter", tick);
        check(state.Phase == 10 && state.PosX == 500 && state.PosY == 5670 && state.Frame == 0,
              "cycle end did not restore the start of the walk", tick);
        if (failures > 5)
            break;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(state.Corpses, Cycles);
    EXPECT_EQ(scene.caption, "Трупов: 40300");
}

} // namespace
