#pragma once

#include "SceneOperations.h"
#include "WalkerState.h"

#include <cstdint>

namespace tuvralin {

/// The whole cartoon as a fixed-step procedure: one call of Tick() per timer event.
/// It never reads the clock and reaches the window only through SceneOperations.
class Animation {
public:
    explicit Animation(SceneOperations& scene) : scene_(scene) {}

    /// Start-up, run once by the window's Load: gives the state its first values and
    /// touches no element.
    void StartUp();

    /// Tick entry, run by every timer event.
    void Tick() { AdvanceScene(); }

    /// One step of the schedule: walk, climb, perch, fly, land, carry, count.
    void AdvanceScene();

    /// The same as `ticks` calls of Tick(), in a time that does not grow with `ticks`: after the
    /// first cycle's opening pause the schedule repeats every CycleTicks ticks with only
    /// `Corpses` counting on, so whole cycles are counted instead of run. The scene is asked
    /// for the same element changes that plain ticking would leave in place.
    void CatchUp(std::uint64_t ticks);

    /// Ticks of every cycle after the first: `Phase` runs 11 ... 211, then starts again at 10.
    static constexpr std::uint64_t CycleTicks = 201;

    const WalkerState& State() const { return state_; }
    WalkerState& State() { return state_; }

private:
    void ShowPendingPosition();
    void DrawScenery();
    void CycleEnd();

    SceneOperations& scene_;
    WalkerState state_;
};

} // namespace tuvralin
