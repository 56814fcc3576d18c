/*
 * Reads the environment before Qt starts. ExitIfNoDisplay stops the program when nothing could be
 * opened. OnWayland picks the Wayland path from QT_QPA_PLATFORM, then WaylandConnection::Answers,
 * then the display variables.
 */
#include "DisplayCheck.h"

#include "WaylandConnection.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdio>

namespace tuvralin {

std::optional<int> ExitIfNoDisplay()
{
    // A platform named outright is left to Qt, which may need no display at all.
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!platformChosen && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "tuvralin: no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        return 1;
    }
    return std::nullopt;
}

bool OnWayland()
{
    // Qt takes the first of a list of platforms ("wayland;xcb") that starts.
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM").split(';').first().trimmed();
    // An empty first entry, as in ";xcb", falls through to the checks below.
    if (!chosen.isEmpty())
        return chosen.startsWith("wayland");
    if (WaylandConnection::Answers())
        return true;
    return qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace tuvralin
