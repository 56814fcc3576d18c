#include "Animation.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace tuvralin {

namespace {

// A frame step of length n: count on, and wrap to 0 when the count reaches n.
void StepFrame(CheckedInt16& frame, std::int16_t length)
{
    frame += 1;
    if (frame == length)
        frame = 0;
}

constexpr std::string_view CaptionPrefix = "Трупов: ";

// Where `Phase` stands after every cycle end, and after the first cycle's opening pause.
constexpr std::int16_t CycleStartPhase = 10;

} // namespace

void Animation::StartUp()
{
    // Stored in this order on purpose; nothing on screen changes until the first tick.
    state_.PosX = 500;
    state_.Phase = 0;
    state_.PosY = 5670;
    state_.Frame = 0;
    state_.Corpses = 0;
}

void Animation::AdvanceScene()
{
    ShowPendingPosition();
    DrawScenery();
    state_.Phase += 1;

    // Strict ranges that never overlap: at most one rule acts in a tick.
    const std::int16_t phase = state_.Phase;
    if (phase > 10 && phase < 60) {  // Walk
        if (state_.Frame == 0)
            scene_.SetImage4Picture(Holder::Image3);
        if (state_.Frame == 4)
            scene_.SetImage4Picture(Holder::Image2);
        StepFrame(state_.Frame, 8);
        state_.PosX += 182;
    }
    if (phase > 61 && phase < 93) {  // Climb
        if (state_.Frame == 0)
            scene_.SetImage4Picture(Holder::Image5);
        if (state_.Frame == 4)
            scene_.SetImage4Picture(Holder::Image6);
        StepFrame(state_.Frame, 8);
        state_.PosY -= 184;
    }
    if (phase > 93 && phase < 100) {  // Perch
        state_.PosX = 8700;
        scene_.SetImage4Picture(Holder::Image7);
    }
    if (phase > 100 && phase < 160) {  // Fly
        if (state_.Frame == 0)
            scene_.SetImage4Picture(Holder::Image8);
        if (state_.Frame == 6)
            scene_.SetImage4Picture(Holder::Image9);
        if (state_.Frame == 12)
            scene_.SetImage4Picture(Holder::Image10);
        if (state_.Frame == 18)
            scene_.SetImage4Picture(Holder::Image9);
        StepFrame(state_.Frame, 19);
        state_.PosX -= 120;
        state_.PosY += 104;
    }
    if (phase > 160 && phase < 170) {  // Land
        state_.PosY = 6300;
        scene_.SetImage4Picture(Holder::Image11);
    }
    if (phase > 170 && phase < 200)  // Carry
        state_.PosX -= 200;
    if (phase > 210)
        CycleEnd();
}

void Animation::CatchUp(std::uint64_t ticks)
{
    // Past the first cycle's opening pause: from there on, any CycleTicks ticks in a row leave
    // the state as they found it but for one more corpse.
    while (ticks > 0 && state_.Phase < CycleStartPhase) {
        Tick();
        --ticks;
    }
    // All whole cycles but the last are counted; the last is run, so that every element ends
    // as plain ticking leaves it: each cycle sets the walker, its picture and the caption.
    if (ticks >= 2 * CycleTicks) {
        const std::uint64_t skipped = ticks / CycleTicks - 1;
        std::int64_t corpses = 0;
        if (skipped > static_cast<std::uint64_t>(INT64_MAX) ||
            __builtin_add_overflow(state_.Corpses, static_cast<std::int64_t>(skipped), &corpses))
            throw OverflowError("corpse counter overflow");
        state_.Corpses = corpses;
        ticks -= skipped * CycleTicks;
    }
    for (; ticks > 0; --ticks)
        Tick();
}

void Animation::ShowPendingPosition()
{
    scene_.SetImage4Left(state_.PosX);
    scene_.SetImage4Top(state_.PosY);
}

void Animation::DrawScenery()
{
    // The platform on top of the ladder and the ground, each widened by 20 one-twip steps.
    for (int i = 1; i <= 20; ++i) {
        scene_.Line(9000 + i, 1800 + i, 11050 + i, 2000 + i);
        scene_.Line(30 + i, 7500 + i, 11100 + i, 7700 + i);
    }
}

void Animation::CycleEnd()
{
    std::int64_t corpses = 0;
    if (__builtin_add_overflow(state_.Corpses, std::int64_t{1}, &corpses))
        throw OverflowError("corpse counter overflow");

    state_.Phase = CycleStartPhase;
    state_.Frame = 0;
    state_.PosX = 500;
    state_.PosY = 5670;
    state_.Corpses = corpses;

    // Built in a fixed buffer: the prefix and at most 20 digits, no allocation per cycle.
    std::array<char, CaptionPrefix.size() + 20> caption{};
    std::memcpy(caption.data(), CaptionPrefix.data(), CaptionPrefix.size());
    const auto end = std::to_chars(caption.data() + CaptionPrefix.size(),
                                   caption.data() + caption.size(), corpses).ptr;
    scene_.SetLabel1Caption(std::string_view(caption.data(), static_cast<std::size_t>(end - caption.data())));
}

} // namespace tuvralin
