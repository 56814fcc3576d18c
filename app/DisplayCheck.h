#pragma once

#include <optional>

namespace tuvralin {

/// Before Qt starts: when there is no display to open (neither DISPLAY nor WAYLAND_DISPLAY set
/// and no platform chosen), prints one clear line and returns the exit status 1. With only
/// WAYLAND_DISPLAY set, chooses the native Wayland platform. A display that is set but cannot be
/// opened is Qt's to find out; BeginPlatformStart() turns that into one line.
std::optional<int> ExitIfNoDisplay();

} // namespace tuvralin
