#include "Win32ErrorReport.h"

#include "WideText.h"

#include <cstdio>

namespace tuvralin {

void ReportUnhandledError(HWND window, const std::string& message)
{
    std::fprintf(stderr, "tuvralin: the animation stopped: %s\n", message.c_str());
    std::fflush(stderr);
    const std::wstring text = L"The animation stopped because of an error:\n" + Utf16(message);
    MessageBoxW(window, text.c_str(), L"Тувралин", MB_OK | MB_ICONERROR);
}

} // namespace tuvralin
