#pragma once

class QString;
class QWidget;

namespace tuvralin {

/// Reports an error that escaped a tick: one line on stderr, then a message box over the window.
void ReportTickError(QWidget* window, const QString& message);

} // namespace tuvralin
