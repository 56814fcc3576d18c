#pragma once

#include <QIcon>

namespace tuvralin {

/// The program's icon at every size it is drawn in, for the window and the task bar.
QIcon ProgramIcon();

} // namespace tuvralin
