#pragma once

#include <memory>

struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;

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
    wl_event_queue* Queue() const { return queue_; }
    wl_compositor* Compositor() const { return compositor_; }
    wl_subcompositor* Subcompositor() const { return subcompositor_; }
    wl_shm* Shm() const { return shm_; }
    wp_viewporter* Viewporter() const { return viewporter_; }
    /// Null where the compositor does not offer it.
    wp_fractional_scale_manager_v1* FractionalScale() const { return fractionalScale_; }

    /// Runs the handlers of whatever events have arrived for this queue; never waits.
    void DispatchPending();

private:
    explicit WaylandGlobals(wl_display* display);
    static void Global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version);
    static void GlobalRemove(void* data, wl_registry* registry, unsigned name);

    wl_display* display_;
    wl_event_queue* queue_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_subcompositor* subcompositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
};
