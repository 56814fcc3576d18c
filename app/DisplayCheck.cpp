#include "DisplayCheck.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>

namespace tuvralin {

std::optional<int> ExitIfNoDisplay()
{
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!platformChosen && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "tuvralin: no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        return 1;
    }
    // X11 stays the default; a Wayland-only session gets a native Wayland window.
    if (!platformChosen && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland");
    return std::nullopt;
}

} // namespace tuvralin
