/*
 * Runs a private dbus-daemon for one test and puts a fake desktop screen saver on it.
 * PrivateSessionBus starts the daemon, reads the address it prints and hands out a connection
 * named "fake-desktop", which its destructor drops before killing the daemon. FakeScreenSaver
 * registers itself as a virtual object and service under org.<desktop>.ScreenSaver, answers
 * GetActive from its stored flag, and Set changes that flag and broadcasts ActiveChanged.
 */
#include "FakeScreenSaver.h"

#include <QDBusMessage>

PrivateSessionBus::PrivateSessionBus(const QString& socket)
{
    // --print-address makes the daemon write its address as its first output line, read below;
    // --nofork keeps the daemon the QProcess's own child, so kill() ends it.
    QStringList arguments{QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address")};
    // With an empty socket no address is passed, and the daemon picks one from its session
    // configuration.
    if (!socket.isEmpty())
        arguments << QStringLiteral("--address=unix:path=") + socket;
    daemon_.start(QStringLiteral("dbus-daemon"), arguments);
    // If the daemon fails to start or to print within 5 s each, address_ stays empty, which
    // Address() then reports.
    if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000))
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    // The named connection is dropped first, so a later Connect under the same name opens afresh
    // instead of getting back this bus's connection.
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
    daemon_.kill();
    daemon_.waitForFinished(5000);
}

QDBusConnection PrivateSessionBus::Connect() const
{
    // A fixed name: while that connection stays open, every call returns the same one.
    return QDBusConnection::connectToBus(address_, QStringLiteral("fake-desktop"));
}

FakeScreenSaver::FakeScreenSaver(QDBusConnection bus, const QString& desktop, bool active)
    : bus_(std::move(bus))
    , name_(QStringLiteral("org.%1.ScreenSaver").arg(desktop))
    , path_(QStringLiteral("/org/%1/ScreenSaver").arg(desktop))
    , active_(active)
{
    // registered_ is true only if both the object path and the service name succeeded; the service
    // is not tried once the object fails.
    registered_ = bus_.registerVirtualObject(path_, this) && bus_.registerService(name_);
}

FakeScreenSaver::~FakeScreenSaver()
{
    bus_.unregisterService(name_);
    bus_.unregisterObject(path_);
}

void FakeScreenSaver::Set(bool active)
{
    active_ = active;
    // Emitted on path_ under interface name_, with the new state as one boolean argument; active_
    // is already set, so a GetActive sent after the signal sees it.
    QDBusMessage changed = QDBusMessage::createSignal(path_, name_, QStringLiteral("ActiveChanged"));
    changed << active;
    bus_.send(changed);
}

QString FakeScreenSaver::introspect(const QString&) const
{
    return QStringLiteral("<interface name=\"%1\"><method name=\"GetActive\"><arg type=\"b\" direction=\"out\"/>"
                          "</method><signal name=\"ActiveChanged\"><arg type=\"b\"/></signal></interface>")
        .arg(name_);
}

bool FakeScreenSaver::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // Calls to any other interface or member are left unhandled.
    if (message.interface() != name_ || message.member() != QLatin1String("GetActive"))
        return false;
    // Replies with active_ as a boolean, matching the "b" out argument in introspect.
    connection.send(message.createReply(active_));
    return true;
}
