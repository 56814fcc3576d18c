/*
 * Gives each Wayland object type owned here a deleter, and WaylandProxy pairs it with unique_ptr.
 * Each object is then released with its own type's destroy request when its owner goes away or
 * resets it.
 */
#pragma once

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

#include <wayland-client.h>

#include <memory>

namespace tuvralin {

/// Destroys a Wayland object with its own request, as the protocol's generated code names it.
struct WaylandDestroy {
    // Overload resolution on the pointer type picks the request, so a WaylandProxy of a type not
    // listed here does not compile. The queue alone is destroyed on the client side, and events
    // still on it are dropped with it.
    void operator()(wl_event_queue* queue) const { wl_event_queue_destroy(queue); }
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
    void operator()(wl_compositor* compositor) const { wl_compositor_destroy(compositor); }
    void operator()(wl_subcompositor* subcompositor) const { wl_subcompositor_destroy(subcompositor); }
    void operator()(wl_shm* shm) const { wl_shm_destroy(shm); }
    void operator()(wl_shm_pool* pool) const { wl_shm_pool_destroy(pool); }
    void operator()(wl_buffer* buffer) const { wl_buffer_destroy(buffer); }
    void operator()(wl_surface* surface) const { wl_surface_destroy(surface); }
    void operator()(wl_subsurface* subsurface) const { wl_subsurface_destroy(subsurface); }
    void operator()(wl_region* region) const { wl_region_destroy(region); }
    void operator()(wl_callback* callback) const { wl_callback_destroy(callback); }
    void operator()(wp_viewporter* viewporter) const { wp_viewporter_destroy(viewporter); }
    void operator()(wp_viewport* viewport) const { wp_viewport_destroy(viewport); }
    void operator()(wp_fractional_scale_manager_v1* manager) const { wp_fractional_scale_manager_v1_destroy(manager); }
    void operator()(wp_fractional_scale_v1* scale) const { wp_fractional_scale_v1_destroy(scale); }
};

/// A Wayland object, owned: destroyed when it goes out of scope.
template <typename T>
using WaylandProxy = std::unique_ptr<T, WaylandDestroy>;

} // namespace tuvralin
