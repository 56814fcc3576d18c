#pragma once

#include "WaylandProxy.h"


#include <wayland-client.h>

#include <memory>

namespace tuvralin {

/// The compositor's interfaces that the Wayland path uses, bound on Qt's own connection but on an
/// event queue of their own, so that their events are dispatched only when the path asks for
/// them, on the main thread, and never inside Qt's own dispatching.
class WaylandGlobals {
public:
    /// Binds them on `display`; null where the compositor lacks one the path needs (a
    /// subsurface, shared memory, a viewport). The fractional scale is optional.
    static std::unique_ptr<WaylandGlobals> Bind(wl_display* display);
    ~WaylandGlobals();
    WaylandGlobals(const WaylandGlobals&) = delete;
    WaylandGlobals& operator=(const WaylandGlobals&) = delete;

    wl_display* Display() const { return display_; }
    wl_event_queue* Queue() const { return queue_.get(); }
    wl_compositor* Compositor() const { return compositor_.get(); }
    wl_subcompositor* Subcompositor() const { return subcompositor_.get(); }
    wl_shm* Shm() const { return shm_.get(); }
    wp_viewporter* Viewporter() const { return viewporter_.get(); }
    /// Null where the compositor does not offer it.
    wp_fractional_scale_manager_v1* FractionalScale() const { return fractionalScale_.get(); }

    /// Runs the handlers of whatever events have arrived for this queue; never waits.
    void DispatchPending();

private:
    explicit WaylandGlobals(wl_display* display);
    static void Global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version);
    static void GlobalRemove(void* data, wl_registry* registry, unsigned name);

    wl_display* display_;
    // Destroyed from the last up: the objects, then the registry, then their queue.
    WaylandProxy<wl_event_queue> queue_;
    WaylandProxy<wl_registry> registry_;
    WaylandProxy<wl_compositor> compositor_;
    WaylandProxy<wl_subcompositor> subcompositor_;
    WaylandProxy<wl_shm> shm_;
    WaylandProxy<wp_viewporter> viewporter_;
    WaylandProxy<wp_fractional_scale_manager_v1> fractionalScale_;
};

} // namespace tuvralin
