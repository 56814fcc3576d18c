#include "ProgramIcon.h"

namespace tuvralin {

QIcon ProgramIcon()
{
    QIcon icon;
    // The sizes drawn by hand, each crisp at its own size; Qt picks the nearest for a request.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace tuvralin
