/*
 * Writes an error to stderr, flushed at once, then shows it in a modal error box titled as the
 * main window, both for errors at start and for those that stop the animation.
 */
#include "Win32ErrorReport.h"

#include "WideText.h"

#include <cstdio>

namespace tuvralin {

namespace {

void Report(HWND window, const char* line, const wchar_t* box, const std::string& message)
{
    std::fprintf(stderr, "tuvralin: %s: %s\n", line, message.c_str());
    std::fflush(stderr);
    const std::wstring text = box + Utf16(message);
    MessageBoxW(window, text.c_str(), L"Тувралин", MB_OK | MB_ICONERROR);
}

} // namespace

void ReportUnhandledError(HWND window, const std::string& message)
{
    Report(window, "the animation stopped", L"The animation stopped because of an error:\n", message);
}

void ReportStartError(const std::string& message)
{
    // This box has no owner window.
    Report(nullptr, "cannot start", L"Тувралин cannot start:\n", message);
}

} // namespace tuvralin
