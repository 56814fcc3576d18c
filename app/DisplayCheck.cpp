#include "DisplayCheck.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

bool PlatformChosen(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

} // namespace

std::optional<int> ExitIfNoDisplay(int argc, char** argv)
{
    if (!PlatformChosen(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "tuvralin: no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        return 1;
    }
    // X11 stays the default; a Wayland-only session gets a native Wayland window.
    if (!PlatformChosen(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland");
    return std::nullopt;
}
