/*
 * Decides from the environment and the runtime directory whether a session bus exists, and where
 * none does, sets the bus address to one that connects nowhere.
 */
#include "SessionBus.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace tuvralin {

namespace {

constexpr const char* Variable = "DBUS_SESSION_BUS_ADDRESS";
constexpr const char* Disabled = "disabled:";

} // namespace

bool SessionBus::Offered()
{
    // A set, non-empty address counts as offered unless it is exactly the disabled one written
    // below.
    if (!qEnvironmentVariableIsEmpty(Variable))
        return qgetenv(Variable) != Disabled;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    // libdbus takes this socket only when it is the user's own.
    struct stat bus {};
    return ::stat(QFile::encodeName(runtime + QStringLiteral("/bus")).constData(), &bus) == 0 && S_ISSOCK(bus.st_mode) &&
           bus.st_uid == ::geteuid();
}

void SessionBus::StartNoneWhereNoneIsOffered()
{
    if (!Offered())
        qputenv(Variable, Disabled);
}

} // namespace tuvralin
