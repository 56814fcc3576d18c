/*
 * Binds the compositor's globals on a private event queue of Qt's display connection. Bind makes
 * the queue, gets the registry through a proxy wrapper set to that queue, and runs one roundtrip
 * on it. During that roundtrip, Global binds the first of each wanted interface. Bind fails unless
 * the compositor, subcompositor, shm and viewporter were all bound. The destructor releases the
 * bound objects before the registry and the queue, then flushes.
 */
#include "WaylandGlobals.h"

#include <algorithm>
#include <cstring>

namespace tuvralin {

namespace {

template <typename Proxy>
void BindGlobal(Proxy& proxy, wl_registry* registry, unsigned name, const wl_interface* interface, unsigned offered,
                unsigned wanted)
{
    // Binds at the lower of the offered and wanted versions, so the object never uses a version
    // above the one asked for.
    proxy.reset(static_cast<typename Proxy::pointer>(wl_registry_bind(registry, name, interface, std::min(offered, wanted))));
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
    globals->queue_.reset(wl_display_create_queue(display));
    if (!globals->queue_)
        return nullptr;
    // The registry, and so every object made from what it binds, delivers to the queue of its own.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!wrapper)
        return nullptr;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), globals->queue_.get());
    globals->registry_.reset(wl_display_get_registry(wrapper));
    // The wrapper is needed only for the request that creates the registry; the registry keeps the
    // queue.
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_registry_listener listener = {&WaylandGlobals::Global, &WaylandGlobals::GlobalRemove};
    wl_registry_add_listener(globals->registry_.get(), &listener, globals.get());
    // One roundtrip delivers every global the registry announces on creation, so Global has run
    // for all of them by now.
    if (wl_display_roundtrip_queue(display, globals->queue_.get()) < 0)
        return nullptr;
    // Each early return drops the unique_ptr, whose destructor releases whatever was bound so far.
    if (!globals->compositor_ || !globals->subcompositor_ || !globals->shm_ || !globals->viewporter_)
        return nullptr;
    return globals;
}

void WaylandGlobals::Global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version)
{
    auto* self = static_cast<WaylandGlobals*>(data);
    // Only the first global of each interface is kept; a compositor below version 4 stays unbound,
    // which makes Bind fail.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !self->compositor_) {
        // Version 4 brings damage in buffer coordinates.
        if (version >= 4)
            BindGlobal(self->compositor_, registry, name, &wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !self->subcompositor_) {
        BindGlobal(self->subcompositor_, registry, name, &wl_subcompositor_interface, version, 1);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !self->shm_) {
        BindGlobal(self->shm_, registry, name, &wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && !self->viewporter_) {
        BindGlobal(self->viewporter_, registry, name, &wp_viewporter_interface, version, 1);
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0 && !self->fractionalScale_) {
        BindGlobal(self->fractionalScale_, registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
    }
}

// Removals are ignored: bound objects stay as they are.
void WaylandGlobals::GlobalRemove(void*, wl_registry*, unsigned) {}

void WaylandGlobals::DispatchPending() { wl_display_dispatch_queue_pending(display_, queue_.get()); }

WaylandGlobals::~WaylandGlobals()
{
    // Nothing of ours is waited for any more: what is still queued is dropped with the queue,
    // after the destroy requests of the members have gone out.
    fractionalScale_.reset();
    viewporter_.reset();
    shm_.reset();
    subcompositor_.reset();
    compositor_.reset();
    registry_.reset();
    // Flushes only when a queue exists, so the destroy requests above reach the compositor.
    if (queue_)
        wl_display_flush(display_);
}

} // namespace tuvralin
