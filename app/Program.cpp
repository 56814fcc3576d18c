#include "Program.h"

#include "DisplayCheck.h"
#include "EmbeddedPictures.h"
#include "Form1.h"
#include "PlatformStart.h"
#include "ProgramIcon.h"
#include "QuitOnSignal.h"
#include "SessionBus.h"
#include "TickErrorReport.h"
#include "WaylandConnection.h"
#include "WaylandForm1.h"

#include <QApplication>

#include <cstdio>

namespace tuvralin {

namespace {

// Qt's application on the platform chosen by now, `run` inside it; returns its status. The
// process ends at most QuitOnSignal::TeardownSeconds after `run` does.
template <typename Run>
int WithApplication(Run run)
{
    // The program takes no command line. Qt is handed the program's name alone, so that none of
    // Qt's own options (-style, -geometry, -qwindowtitle, -reverse ...) can change the window;
    // the name is fixed, so the window's class is the same however the program was started.
    char programName[] = "tuvralin";
    char* arguments[] = {programName, nullptr};
    int count = 1;

    // Nothing outlives the program: no session bus is started for Qt's questions.
    SessionBus::StartNoneWhereNoneIsOffered();
    BeginPlatformStart(programName);
    QApplication application(count, arguments);
    EndPlatformStart();

    QuitOnSignal quitOnSignal;
    const int status = run();
    QuitOnSignal::EndWithin(status);
    return status;
}

// On Wayland the window is the program's own; Qt runs on its offscreen platform only for the
// event loop and to paint the bars and Label1's text with the desktop's fonts.
int RunOnWayland()
{
    // The compositor first: where it cannot be reached, that is the one thing to say.
    std::string failure;
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::Connect(failure);
    if (!connection) {
        std::fprintf(stderr, "tuvralin: cannot start: %s\n", failure.c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return WithApplication([&] {
        const std::unique_ptr<WaylandForm1> form =
            WaylandForm1::Open(std::move(connection), EmbeddedPictures(), ProgramIcon(), failure);
        if (!form) {
            std::fprintf(stderr, "tuvralin: cannot start: %s\n", failure.c_str());
            return 1;
        }
        QObject::connect(form.get(), &WaylandForm1::ended, form.get(), [](int status, const QString& message) {
            if (!message.isEmpty()) {
                std::fprintf(stderr, "tuvralin: %s\n", qPrintable(message));
                std::fflush(stderr);
            }
            QCoreApplication::exit(status);
        });
        return QApplication::exec();
    });
}

// Qt's window, on X11; the backing-store build's also wherever Qt itself chooses.
int RunWithQt(ScreenPath path)
{
    return WithApplication([path] {
        // Docks and task bars find the desktop entry, and so the name and icon, by this id.
        QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tuvralin.Tuvralin"));
        QApplication::setWindowIcon(ProgramIcon());
        Form1 form(EmbeddedPictures(), path);
        QObject::connect(&form, &Form1::tickFailed, &form, [&form](const QString& message) {
            ReportTickError(&form, message);
            QCoreApplication::exit(1);
        });
        form.show();
        return QApplication::exec();
    });
}

} // namespace

int RunProgram(ScreenPath path)
{
    if (const auto status = ExitIfNoDisplay())
        return *status;
    // The build that always takes Qt's backing store compares Qt's own paths: Qt's window there.
    if (path == ScreenPath::Direct && OnWayland())
        return RunOnWayland();
    return RunWithQt(path);
}

} // namespace tuvralin
