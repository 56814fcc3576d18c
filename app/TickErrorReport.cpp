/*
 * Writes one flushed line to standard error first, so the reason is out before the modal message
 * box waits to be dismissed.
 */
#include "TickErrorReport.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>

namespace tuvralin {

void ReportTickError(QWidget* window, const QString& message)
{
    std::fprintf(stderr, "tuvralin: the animation stopped: %s\n", qPrintable(message));
    std::fflush(stderr);
    QMessageBox::critical(window, QStringLiteral("Тувралин"),
                          QStringLiteral("The animation stopped because of an error:\n%1").arg(message));
}

} // namespace tuvralin
