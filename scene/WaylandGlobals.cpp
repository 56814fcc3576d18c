/*
 * Binds the Wayland globals that drawing needs on an event queue of its own, so their events are
 * dispatched only through DispatchPending, apart from the default queue. Bind answers null in
 * these cases: a null display; a failed queue, wrapper or roundtrip; or a missing compositor of
 * version 4 or more, subcompositor, shm or viewporter. Fractional scale stays optional. The
 * destructor releases the bound objects in reverse, then the registry and the queue.
 */
#include "WaylandGlobals.h"

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace {

// Binds at the lower of the offered and wanted versions, since binding above what the compositor
// offers is a protocol error.
template <typename Object>
Object* BindGlobal(wl_registry* registry, unsigned name, const wl_interface* interface, unsigned offered, unsigned wanted)
{
    return static_cast<Object*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

} // namespace

WaylandGlobals::WaylandGlobals(wl_display* display)
    : display_(display)
{
}

std::unique_ptr<WaylandGlobals> WaylandGlobals::Bind(wl_display* display)
{
    if (!display)
        return nullptr;
    std::unique_ptr<WaylandGlobals> globals(new WaylandGlobals(display));
    globals->queue_ = wl_display_create_queue(display);
    // Each early null return destroys the partly built object, whose destructor releases whatever
    // was made so far.
    if (!globals->queue_)
        return nullptr;
    // The registry, and so every object made from what it binds, delivers to the queue of its own.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!wrapper)
        return nullptr;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), globals->queue_);
    // The registry inherits the wrapper's queue, so the wrapper can go once the registry exists.
    globals->registry_ = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    // The listener is kept by address for the registry's whole life, hence static.
    static const wl_registry_listener listener = {&WaylandGlobals::Global, &WaylandGlobals::GlobalRemove};
    wl_registry_add_listener(globals->registry_, &listener, globals.get());
    // One roundtrip on the private queue delivers every global announced so far before the checks
    // below.
    if (wl_display_roundtrip_queue(display, globals->queue_) < 0)
        return nullptr;
    if (!globals->compositor_ || !globals->subcompositor_ || !globals->shm_ || !globals->viewporter_)
        return nullptr;
    return globals;
}

void WaylandGlobals::Global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version)
{
    auto* self = static_cast<WaylandGlobals*>(data);
    // Only the first global of each interface is bound, and a compositor older than version 4 is
    // left unbound.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !self->compositor_)
        // Version 4 brings damage in buffer coordinates.
        self->compositor_ = version >= 4 ? BindGlobal<wl_compositor>(registry, name, &wl_compositor_interface, version, 4) : nullptr;
    else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !self->subcompositor_)
        self->subcompositor_ = BindGlobal<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
    else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !self->shm_)
        self->shm_ = BindGlobal<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && !self->viewporter_)
        self->viewporter_ = BindGlobal<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0 && !self->fractionalScale_)
        self->fractionalScale_ = BindGlobal<wp_fractional_scale_manager_v1>(
            registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
}

void WaylandGlobals::GlobalRemove(void*, wl_registry*, unsigned) {}

// Dispatches only events already read onto this queue, without reading the socket.
void WaylandGlobals::DispatchPending() { wl_display_dispatch_queue_pending(display_, queue_); }

WaylandGlobals::~WaylandGlobals()
{
    if (fractionalScale_)
        wp_fractional_scale_manager_v1_destroy(fractionalScale_);
    if (viewporter_)
        wp_viewporter_destroy(viewporter_);
    if (shm_)
        wl_shm_destroy(shm_);
    if (subcompositor_)
        wl_subcompositor_destroy(subcompositor_);
    if (compositor_)
        wl_compositor_destroy(compositor_);
    if (registry_)
        wl_registry_destroy(registry_);
    if (queue_) {
        // Nothing of ours is waited for any more: what is still queued is dropped with the queue.
        wl_display_flush(display_);
        wl_event_queue_destroy(queue_);
    }
}
