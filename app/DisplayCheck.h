#pragma once

#include <optional>

namespace tuvralin {

/// Before Qt starts: when there is no display to open (neither DISPLAY nor WAYLAND_DISPLAY set
/// and no platform chosen), prints one clear line and returns the exit status 1. A display that
/// is set but cannot be opened is the window's to find out, in one line too.
std::optional<int> ExitIfNoDisplay();

/// Whether the window goes to a Wayland compositor: wherever Qt would take its Wayland platform.
/// Qt's Wayland platform asked for by name (QT_QPA_PLATFORM), else, as Qt tries Wayland before
/// X11, wherever a compositor answers; with neither that nor DISPLAY, where WAYLAND_DISPLAY names
/// one, so that the window says why it cannot connect.
bool OnWayland();

} // namespace tuvralin
