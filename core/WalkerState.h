#pragma once

#include "CheckedInt16.h"

#include <cstdint>

namespace tuvralin {

/// Everything the animation carries from one tick to the next.
struct WalkerState {
    CheckedInt16 PosX;   ///< left edge, twips, that the next tick gives the walker
    CheckedInt16 PosY;   ///< top edge, twips, that the next tick gives the walker
    CheckedInt16 Phase;  ///< ticks counted within the current cycle
    CheckedInt16 Frame;  ///< pose counter shared by walking, climbing and flying
    /// Completed cycles. 64-bit so that the counter never runs out: a 16-bit one would end
    /// the program after about 55 hours of running.
    std::int64_t Corpses = 0;

    friend bool operator==(const WalkerState&, const WalkerState&) = default;
};

} // namespace tuvralin
