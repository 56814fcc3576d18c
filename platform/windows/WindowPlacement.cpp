/*
 * Works out where the window stands on screen. The designed place of the client area, given in
 * twips, is turned into pixels at a dpi. The outer rectangle comes from the client size and the
 * frame style at that dpi. Place then moves that rectangle onto the work area of the monitor that
 * holds the designed place.
 */
#include "WindowPlacement.h"

#include <shellscalingapi.h>

#include <algorithm>

namespace tuvralin {

namespace {

constexpr int TwipsPerInch = 1440;
constexpr POINT DesignedClientTwips{2025, 2115};

// MulDiv gives the rounded result of twips times dpi over 1440: 2025 twips are 135 pixels at 96
// dpi and 270 at 192.
int TwipsToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), TwipsPerInch); }

HMONITOR DesignedMonitor()
{
    // The monitor is found from the place at 96 dpi, so the same monitor is chosen whatever dpi a
    // caller asks for.
    const POINT place = WindowPlacement::DesignedClientPlace(WindowPlacement::ReferenceDpi);
    return MonitorFromPoint(place, MONITOR_DEFAULTTOPRIMARY);
}

} // namespace

POINT WindowPlacement::DesignedClientPlace(UINT dpi)
{
    return {TwipsToPixels(DesignedClientTwips.x, dpi), TwipsToPixels(DesignedClientTwips.y, dpi)};
}

UINT WindowPlacement::DesignedMonitorDpi()
{
    UINT x = ReferenceDpi;
    UINT y = ReferenceDpi;
    // Falls back to 96 whenever the query does not succeed.
    if (GetDpiForMonitor(DesignedMonitor(), MDT_EFFECTIVE_DPI, &x, &y) != S_OK)
        return ReferenceDpi;
    return x;
}

SIZE WindowPlacement::OuterSize(Size client, UINT dpi)
{
    RECT outer{0, 0, client.width, client.height};
    // TRUE counts the menu bar, so its height is part of the outer size.
    AdjustWindowRectExForDpi(&outer, Style, TRUE, ExStyle, dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

RECT WindowPlacement::Place(Size client, UINT dpi)
{
    RECT outer{0, 0, client.width, client.height};
    AdjustWindowRectExForDpi(&outer, Style, TRUE, ExStyle, dpi);
    const POINT place = DesignedClientPlace(dpi);
    OffsetRect(&outer, place.x, place.y);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // Without the monitor's work area, the rectangle stays at the designed place unmoved.
    if (!GetMonitorInfoW(DesignedMonitor(), &monitor))
        return outer;
    return MovedInside(outer, monitor.rcWork);
}

RECT WindowPlacement::MovedInside(RECT outer, const RECT& available)
{
    const LONG width = outer.right - outer.left;
    const LONG height = outer.bottom - outer.top;
    // The max comes last, so when the window is wider than the area its left edge wins: area
    // 0..1000, width 1200, left 50 gives min(50, -200) = -200, then max(-200, 0) = 0.
    const LONG left = std::max(std::min(outer.left, available.right - width), available.left);
    const LONG top = std::max(std::min(outer.top, available.bottom - height), available.top);
    return {left, top, left + width, top + height};
}

} // namespace tuvralin
