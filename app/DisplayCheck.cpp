#include "DisplayCheck.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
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

QtMessageHandler previousHandler = nullptr;

// Qt ends with abort() when no platform plugin starts; a desktop program says why and exits.
void FatalAsOneLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    const QString firstLine = message.section(QLatin1Char('\n'), 0, 0);
    std::fprintf(stderr, "tuvralin: cannot start: %s\n", qPrintable(firstLine));
    std::fflush(stderr);
    std::_Exit(1);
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
    previousHandler = qInstallMessageHandler(FatalAsOneLine);
    return std::nullopt;
}
