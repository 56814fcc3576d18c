// Тувралин on Windows: the cartoon in its window, until the window is closed.

#include "EmbeddedPictures.h"
#include "Form1.h"
#include "Win32ErrorReport.h"

#include <windows.h>

#include <exception>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The manifest asks for the same; this holds where a program's manifest is not read.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    try {
        // The program takes no command line.
        tuvralin::Form1 form(tuvralin::EmbeddedPictures(), instance);
        form.Show(showCommand);
        return form.Run();
    } catch (const std::exception& error) {
        tuvralin::ReportStartError(error.what());
    } catch (...) {
        tuvralin::ReportStartError("unknown error");
    }
    return 1;
}
