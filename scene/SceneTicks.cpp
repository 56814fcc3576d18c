/*
 * Runs the due ticks: all but the last are caught up and repainted together, then the last runs
 * and repaints alone, and both areas are united.
 */
#include "SceneTicks.h"

namespace tuvralin {

Region RunTicks(Animation& animation, Scene& scene, std::uint64_t ticks)
{
    if (ticks == 0)
        return {};
    Region changed;
    if (ticks > 1) {
        animation.CatchUp(ticks - 1);
        changed = scene.Repaint();
    }
    animation.Tick();
    return changed + scene.Repaint();
}

} // namespace tuvralin
