#pragma once

#include "Animation.h"
#include "Region.h"
#include "Scene.h"

#include <cstdint>

namespace tuvralin {

/// Runs the `ticks` ticks that fell due (whole cycles counted, not run) and repaints, as the
/// window does after each Timer event; returns the area of the surface that changed. An error
/// a tick raises goes to the caller.
///
/// What the window shows after a tick depends only on that tick and the one before: each tick
/// draws every shape again, and its repaint clears the walker's old and new areas. So after the
/// ticks that fell due, with the last two repainted each after its own, the window shows exactly
/// what one tick per event would have shown.
Region RunTicks(Animation& animation, Scene& scene, std::uint64_t ticks);

} // namespace tuvralin
