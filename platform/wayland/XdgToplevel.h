#pragma once

#include "WaylandProxy.h"
#include "WaylandToplevel.h"

#include <memory>

namespace tuvralin {

class WaylandConnection;

/// The toplevel with the compositor's own title bar and frame (zxdg_decoration_manager_v1 in
/// server-side mode), as KWin and Sway offer them: nothing of it is drawn by the program. A
/// compositor may offer the protocol and still answer that the client decorates (cage does):
/// then DecorationsRefused() says so with the first configure, which is left unanswered.
class XdgToplevel final : public WaylandToplevel {
public:
    /// Null where the compositor offers no decorations of its own.
    static std::unique_ptr<XdgToplevel> Create(WaylandConnection& connection, wl_surface* surface, Size size,
                                               Events events);
    ~XdgToplevel() override;
    XdgToplevel(const XdgToplevel&) = delete;
    XdgToplevel& operator=(const XdgToplevel&) = delete;

    void SetSize(Size size) override;
    bool Configured() const override { return configured_; }
    void PrepareCommit() override;
    bool DecorationsRefused() const override { return refused_; }

private:
    explicit XdgToplevel(Events events) : events_(std::move(events)) {}
    static void SurfaceConfigure(void* data, xdg_surface* surface, unsigned serial);
    static void ToplevelConfigure(void* data, xdg_toplevel* toplevel, int width, int height, wl_array* states);
    static void ToplevelClose(void* data, xdg_toplevel* toplevel);
    static void DecorationMode(void* data, zxdg_toplevel_decoration_v1* decoration, unsigned mode);

    Events events_;
    WaylandProxy<xdg_surface> xdgSurface_;
    WaylandProxy<xdg_toplevel> toplevel_;
    WaylandProxy<zxdg_toplevel_decoration_v1> decoration_;
    unsigned pendingSerial_ = 0;
    bool ackPending_ = false;
    bool configured_ = false;
    bool clientSide_ = false;  // the compositor's answer to the request for its decorations
    bool refused_ = false;
};

} // namespace tuvralin
