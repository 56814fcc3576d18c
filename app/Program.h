#pragma once

#include "ScreenPath.h"

namespace tuvralin {

/// The whole program: checks for a display, opens the window and runs it until it is closed;
/// returns the exit status. `path` is how the client area reaches the screen.
int RunProgram(ScreenPath path);

} // namespace tuvralin
