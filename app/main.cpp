// Тувралин: the cartoon in its window, until the window is closed.

#include "DisplayCheck.h"
#include "EmbeddedPictures.h"
#include "Form1.h"
#include "PlatformStart.h"
#include "QuitOnSignal.h"
#include "TickErrorReport.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (const auto status = ExitIfNoDisplay(argc, argv))
        return *status;

    BeginPlatformStart("tuvralin");
    QApplication application(argc, argv);
    EndPlatformStart();
    QuitOnSignal quitOnSignal;
    Form1 form(EmbeddedPictures());
    QObject::connect(&form, &Form1::tickFailed, &form, [&form](const QString& message) {
        ReportTickError(&form, message);
        QCoreApplication::exit(1);
    });
    form.show();
    return QApplication::exec();
}
