/*
 * Lets std::unique_ptr own Wayland objects. WaylandDestroy has one overload per type, chosen by
 * the pointer's static type, and each sends that type's destroy request or, for the display,
 * disconnects. unique_ptr never calls its deleter on null, so an empty WaylandProxy needs no
 * check.
 */
#pragma once

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <memory>

namespace tuvralin {

/// Destroys a Wayland object with its own request, as the protocol's generated code names it.
struct WaylandDestroy {
    // Disconnecting closes the whole connection, so the display must outlive every proxy made on
    // it.
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
    void operator()(wl_compositor* compositor) const { wl_compositor_destroy(compositor); }
    void operator()(wl_shm* shm) const { wl_shm_destroy(shm); }
    void operator()(wl_shm_pool* pool) const { wl_shm_pool_destroy(pool); }
    void operator()(wl_buffer* buffer) const { wl_buffer_destroy(buffer); }
    void operator()(wl_surface* surface) const { wl_surface_destroy(surface); }
    void operator()(wl_region* region) const { wl_region_destroy(region); }
    void operator()(wl_callback* callback) const { wl_callback_destroy(callback); }
    // Outputs, seats and pointers have a release request from some version on, which tells the
    // compositor as well. Below that version, destroy frees only the client's proxy.
    void operator()(wl_output* output) const
    {
        if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(output);
        else
            wl_output_destroy(output);
    }
    void operator()(wl_seat* seat) const
    {
        if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(seat);
        else
            wl_seat_destroy(seat);
    }
    void operator()(wl_pointer* pointer) const
    {
        if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(pointer);
        else
            wl_pointer_destroy(pointer);
    }
    // The cursor theme is not a protocol object: wayland-cursor frees it with its buffers.
    void operator()(wl_cursor_theme* theme) const { wl_cursor_theme_destroy(theme); }
    void operator()(xdg_wm_base* base) const { xdg_wm_base_destroy(base); }
    void operator()(xdg_surface* surface) const { xdg_surface_destroy(surface); }
    void operator()(xdg_toplevel* toplevel) const { xdg_toplevel_destroy(toplevel); }
    void operator()(zxdg_decoration_manager_v1* manager) const { zxdg_decoration_manager_v1_destroy(manager); }
    void operator()(zxdg_toplevel_decoration_v1* decoration) const { zxdg_toplevel_decoration_v1_destroy(decoration); }
    void operator()(wp_viewporter* viewporter) const { wp_viewporter_destroy(viewporter); }
    void operator()(wp_viewport* viewport) const { wp_viewport_destroy(viewport); }
    void operator()(wp_fractional_scale_manager_v1* manager) const { wp_fractional_scale_manager_v1_destroy(manager); }
    void operator()(wp_fractional_scale_v1* scale) const { wp_fractional_scale_v1_destroy(scale); }
};

/// A Wayland object, owned: destroyed when it goes out of scope.
template <typename T>
using WaylandProxy = std::unique_ptr<T, WaylandDestroy>;

} // namespace tuvralin
