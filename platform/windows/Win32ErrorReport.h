#pragma once

#include <windows.h>

#include <string>

namespace tuvralin {

/// The platform's report of an error the program does not handle: one line on standard error,
/// where there is one, and a message box over `window` (none before there is a window).
void ReportUnhandledError(HWND window, const std::string& message);
/// The same for an error before the window runs: it could not start.
void ReportStartError(const std::string& message);

} // namespace tuvralin
