/*
 * Toplevel role with server-side decorations, made only through Create and only when the
 * connection has a decoration manager. The mode event comes before the first surface configure; if
 * it says client side, that configure is marked refused and never acknowledged, so the caller can
 * read DecorationsRefused and decorate on its own. Otherwise each configure is stored and reported
 * through the configured event, and PrepareCommit acknowledges it with the next commit.
 */
#include "XdgToplevel.h"

#include "WaylandConnection.h"

namespace tuvralin {

std::unique_ptr<XdgToplevel> XdgToplevel::Create(WaylandConnection& connection, wl_surface* surface, Size size,
                                                 Events events)
{
    // Returns before anything is created on the surface, so the caller can still give it another
    // role.
    if (!connection.DecorationManager())
        return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<XdgToplevel> self(new XdgToplevel(std::move(events)));
    self->xdgSurface_.reset(xdg_wm_base_get_xdg_surface(connection.WmBase(), surface));
    static const xdg_surface_listener surfaceListener = {&XdgToplevel::SurfaceConfigure};
    xdg_surface_add_listener(self->xdgSurface_.get(), &surfaceListener, self.get());
    self->toplevel_.reset(xdg_surface_get_toplevel(self->xdgSurface_.get()));
    static const xdg_toplevel_listener toplevelListener = {&XdgToplevel::ToplevelConfigure, &XdgToplevel::ToplevelClose,
                                                                nullptr, nullptr};
    xdg_toplevel_add_listener(self->toplevel_.get(), &toplevelListener, self.get());
    xdg_toplevel_set_title(self->toplevel_.get(), Caption);
    xdg_toplevel_set_app_id(self->toplevel_.get(), AppId);
    self->decoration_.reset(
        zxdg_decoration_manager_v1_get_toplevel_decoration(connection.DecorationManager(), self->toplevel_.get()));
    static const zxdg_toplevel_decoration_v1_listener decorationListener = {&XdgToplevel::DecorationMode};
    zxdg_toplevel_decoration_v1_add_listener(self->decoration_.get(), &decorationListener, self.get());
    zxdg_toplevel_decoration_v1_set_mode(self->decoration_.get(), ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    self->SetSize(size);
    // The first commit, without a buffer, asks for the first configure.
    wl_surface_commit(surface);
    return self;
}

XdgToplevel::~XdgToplevel()
{
    // The role's objects before the xdg_surface, as the protocol asks.
    decoration_.reset();
    toplevel_.reset();
    xdgSurface_.reset();
}

void XdgToplevel::SetSize(Size size)
{
    xdg_toplevel_set_min_size(toplevel_.get(), size.width, size.height);
    xdg_toplevel_set_max_size(toplevel_.get(), size.width, size.height);
    xdg_surface_set_window_geometry(xdgSurface_.get(), 0, 0, size.width, size.height);
}

void XdgToplevel::PrepareCommit()
{
    if (ackPending_) {
        xdg_surface_ack_configure(xdgSurface_.get(), pendingSerial_);
        ackPending_ = false;
    }
}

void XdgToplevel::SurfaceConfigure(void* data, xdg_surface*, unsigned serial)
{
    auto* self = static_cast<XdgToplevel*>(data);
    // The decoration's mode comes before the configure it belongs to.
    if (self->clientSide_ && !self->configured_) {
        self->refused_ = true;
        return;
    }
    self->pendingSerial_ = serial;
    self->ackPending_ = true;
    self->configured_ = true;
    // Reached only for accepted configures.
    self->events_.configured();
}

// The window keeps its one size whatever size or state the compositor suggests.
void XdgToplevel::ToplevelConfigure(void*, xdg_toplevel*, int, int, wl_array*) {}

void XdgToplevel::ToplevelClose(void* data, xdg_toplevel*) { static_cast<XdgToplevel*>(data)->events_.close(); }

void XdgToplevel::DecorationMode(void* data, zxdg_toplevel_decoration_v1*, unsigned mode)
{
    // Any mode other than client side counts as server side.
    static_cast<XdgToplevel*>(data)->clientSide_ = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
}

} // namespace tuvralin
