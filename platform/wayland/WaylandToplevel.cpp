/*
 * Gives the window's surface the xdg_toplevel role, fixes its size, asks for server-side
 * decorations where the connection has a decoration manager, and records what the compositor's
 * events say. Configure events only store the serial and the active flag; PrepareCommit has to run
 * just before each surface commit so that the stored serial is acknowledged with it. The listeners
 * get this object as user data, so it must outlive the proxies it owns, which its destructor
 * drops.
 */
#include "WaylandToplevel.h"

#include "WaylandConnection.h"

namespace tuvralin {

WaylandToplevel::WaylandToplevel(WaylandConnection& connection, wl_surface* surface, Size size, Events events)
    : events_(std::move(events))
{
    xdgSurface_.reset(xdg_wm_base_get_xdg_surface(connection.WmBase(), surface));
    // Static, because the listener table has to stay valid for as long as the proxy it is added
    // to.
    static const xdg_surface_listener surfaceListener = {&WaylandToplevel::SurfaceConfigure};
    xdg_surface_add_listener(xdgSurface_.get(), &surfaceListener, this);
    toplevel_.reset(xdg_surface_get_toplevel(xdgSurface_.get()));
    static const xdg_toplevel_listener toplevelListener = {&WaylandToplevel::ToplevelConfigure,
                                                           &WaylandToplevel::ToplevelClose, nullptr, nullptr};
    xdg_toplevel_add_listener(toplevel_.get(), &toplevelListener, this);
    xdg_toplevel_set_title(toplevel_.get(), Caption);
    xdg_toplevel_set_app_id(toplevel_.get(), AppId);
    if (connection.DecorationManager()) {
        decoration_.reset(zxdg_decoration_manager_v1_get_toplevel_decoration(connection.DecorationManager(), toplevel_.get()));
        static const zxdg_toplevel_decoration_v1_listener decorationListener = {&WaylandToplevel::DecorationMode};
        zxdg_toplevel_decoration_v1_add_listener(decoration_.get(), &decorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(decoration_.get(), ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
        // Assumed as soon as asked for; the mode event may turn it back to false.
        decoratedByCompositor_ = true;
    }
    SetSize(size);
    // This commit carries no buffer.
    wl_surface_commit(surface);
}

WaylandToplevel::~WaylandToplevel()
{
    // The role's objects before the xdg_surface, as the protocol asks.
    decoration_.reset();
    toplevel_.reset();
    xdgSurface_.reset();
}

void WaylandToplevel::SetSize(Size size)
{
    // Equal minimum and maximum sizes are what keep the compositor from resizing the window.
    xdg_toplevel_set_min_size(toplevel_.get(), size.width, size.height);
    xdg_toplevel_set_max_size(toplevel_.get(), size.width, size.height);
    xdg_surface_set_window_geometry(xdgSurface_.get(), 0, 0, size.width, size.height);
}

void WaylandToplevel::PrepareCommit()
{
    if (ackPending_) {
        // Only the newest serial is acknowledged; it covers every configure that came since the
        // last commit.
        xdg_surface_ack_configure(xdgSurface_.get(), pendingSerial_);
        ackPending_ = false;
    }
}

void WaylandToplevel::Move(wl_seat* seat, unsigned serial) { xdg_toplevel_move(toplevel_.get(), seat, serial); }

void WaylandToplevel::Minimise() { xdg_toplevel_set_minimized(toplevel_.get()); }

void WaylandToplevel::ShowWindowMenu(wl_seat* seat, unsigned serial, int x, int y)
{
    xdg_toplevel_show_window_menu(toplevel_.get(), seat, serial, x, y);
}

void WaylandToplevel::SurfaceConfigure(void* data, xdg_surface*, unsigned serial)
{
    auto* self = static_cast<WaylandToplevel*>(data);
    // A later configure before the next commit replaces the serial.
    self->pendingSerial_ = serial;
    self->ackPending_ = true;
    self->configured_ = true;
}

void WaylandToplevel::ToplevelConfigure(void* data, xdg_toplevel*, int, int, wl_array* states)
{
    // The window keeps its one size whatever size or state the compositor suggests; only whether
    // it is the active one changes how its title bar looks.
    auto* self = static_cast<WaylandToplevel*>(data);
    // Recomputed from scratch on each configure, so an empty state array means not active. The
    // array's size is in bytes: 8 bytes hold two 32-bit states.
    self->active_ = false;
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof *state; ++i)
        self->active_ = self->active_ || state[i] == XDG_TOPLEVEL_STATE_ACTIVATED;
}

void WaylandToplevel::ToplevelClose(void* data, xdg_toplevel*) { static_cast<WaylandToplevel*>(data)->events_.close(); }

void WaylandToplevel::DecorationMode(void* data, zxdg_toplevel_decoration_v1*, unsigned mode)
{
    // cage offers the protocol and answers that the client decorates.
    static_cast<WaylandToplevel*>(data)->decoratedByCompositor_ = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}

} // namespace tuvralin
