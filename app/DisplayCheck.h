#pragma once

#include <optional>

namespace tuvralin {

/// Before Qt starts: when there is no display to open (neither DISPLAY nor WAYLAND_DISPLAY set
/// and no platform chosen), prints one clear line and returns the exit status 1. A display that
/// is set but cannot be opened is the window's to find out, in one line too.
std::optional<int> ExitIfNoDisplay();

/// Whether the window goes to a Wayland compositor: a session with Wayland alone, or Qt's Wayland
/// platform asked for by name (QT_QPA_PLATFORM). X11 stays the default where both are there.
bool OnWayland();

} // namespace tuvralin
