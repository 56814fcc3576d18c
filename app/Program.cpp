#include "Program.h"

#include "DisplayCheck.h"
#include "EmbeddedPictures.h"
#include "Form1.h"
#include "PlatformStart.h"
#include "ProgramIcon.h"
#include "QuitOnSignal.h"
#include "SessionBus.h"
#include "TickErrorReport.h"

#include <QApplication>

namespace tuvralin {

int RunProgram(ScreenPath path)
{
    if (const auto status = ExitIfNoDisplay())
        return *status;

    // The program takes no command line. Qt is handed the program's name alone, so that none of
    // Qt's own options (-style, -geometry, -qwindowtitle, -reverse ...) can change the window;
    // the name is fixed, so the window's class is the same however the program was started.
    char name[] = "tuvralin";
    char* arguments[] = {name, nullptr};
    int count = 1;

    // Nothing outlives the program: no session bus is started for Qt's questions.
    SessionBus::StartNoneWhereNoneIsOffered();
    BeginPlatformStart(name);
    QApplication application(count, arguments);
    EndPlatformStart();
    // Docks and task bars find the desktop entry, and so the name and icon, by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tuvralin.Tuvralin"));
    QApplication::setWindowIcon(ProgramIcon());

    QuitOnSignal quitOnSignal;
    Form1 form(EmbeddedPictures(), path);
    QObject::connect(&form, &Form1::tickFailed, &form, [&form](const QString& message) {
        ReportTickError(&form, message);
        QCoreApplication::exit(1);
    });
    form.show();
    const int status = QApplication::exec();
    QuitOnSignal::EndWithin(status);
    return status;
}

} // namespace tuvralin
