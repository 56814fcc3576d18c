#pragma once

#include <optional>

/// Before Qt starts: when there is no display to open (neither DISPLAY nor WAYLAND_DISPLAY set
/// and no platform chosen), prints one clear line and returns the exit status 1. Also turns a
/// display that cannot be opened into one line and status 1 instead of an abort. With only
/// WAYLAND_DISPLAY set, chooses the native Wayland platform.
std::optional<int> ExitIfNoDisplay(int argc, char** argv);
