#pragma once

#include "Geometry.h"

#include <windows.h>

namespace tuvralin {

/// Where `Form1` stands on the screen, in physical pixels at a given dpi.
class WindowPlacement {
public:
    static constexpr UINT ReferenceDpi = 96;
    /// The window's frame: a caption with the system menu and a minimise box, no sizing border;
    /// the scene has one size.
    static constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    static constexpr DWORD ExStyle = 0;

    /// The designed place of the client area, 2025 and 2115 twips from the screen's corner.
    static POINT DesignedClientPlace(UINT dpi);
    /// The dpi of the monitor that shows the designed place, the primary one if none does.
    static UINT DesignedMonitorDpi();
    /// The window's outer size for a client area of `client` with the menu bar, at `dpi`.
    static SIZE OuterSize(Size client, UINT dpi);
    /// The window's outer rectangle: the client area at the designed place, unless the whole
    /// window would then not fit the work area of that place's monitor; then moved the least
    /// that makes it fit, and where it cannot fit, its top-left corner visible.
    static RECT Place(Size client, UINT dpi);
    /// `outer` moved the least needed to lie inside `available`, top-left corner kept inside.
    static RECT MovedInside(RECT outer, const RECT& available);
};

} // namespace tuvralin
