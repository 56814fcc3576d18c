#pragma once

#include "Geometry.h"
#include "WaylandProxy.h"

#include <functional>
#include <memory>

namespace tuvralin {

class WaylandConnection;

/// The window's surface as a desktop window (the xdg_toplevel role): its caption, app id and
/// fixed size, and who draws its title bar. Where the compositor offers its own decorations
/// (zxdg_decoration_manager_v1: KWin, Sway) they are asked for; where it offers none (Weston,
/// Mutter) or answers that the client decorates (cage), the program draws the title bar itself.
class WaylandToplevel {
public:
    struct Events {
        /// The user asked to close the window (the compositor's close button, its window menu).
        std::function<void()> close;
    };

    static constexpr const char* Caption = "Тувралин";
    /// Docks and task bars find the desktop entry, and so the name and icon, by this id.
    static constexpr const char* AppId = "io.github.tuvralin.Tuvralin";

    /// The first commit, without a buffer, asks for the first configure.
    WaylandToplevel(WaylandConnection& connection, wl_surface* surface, Size size, Events events);
    ~WaylandToplevel();
    WaylandToplevel(const WaylandToplevel&) = delete;
    WaylandToplevel& operator=(const WaylandToplevel&) = delete;

    /// The window's fixed size in surface coordinates: it can be neither resized nor maximised.
    void SetSize(Size size);
    /// Whether the compositor has configured the window yet.
    bool Configured() const { return configured_; }
    /// Whether a configure awaits its acknowledgement.
    bool AckPending() const { return ackPending_; }
    /// Just before the surface's commit: acknowledges the last configure.
    void PrepareCommit();

    /// Whether the compositor draws the title bar and frame; until the first configure, whether
    /// it offers to.
    bool DecoratedByCompositor() const { return decoratedByCompositor_; }
    /// Whether the window is the active one, as the compositor last said.
    bool Active() const { return active_; }

    /// What the program's own title bar does: the compositor moves the window with the pointer
    /// from the press with `serial` on, minimises it, or shows its window menu.
    void Move(wl_seat* seat, unsigned serial);
    void Minimise();
    void ShowWindowMenu(wl_seat* seat, unsigned serial, int x, int y);

private:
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
    bool decoratedByCompositor_ = false;
    bool active_ = false;
};

} // namespace tuvralin
