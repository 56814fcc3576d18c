#pragma once

#include "SceneOperations.h"
#include "WalkerState.h"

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
