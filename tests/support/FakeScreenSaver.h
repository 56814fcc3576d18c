#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>

// A private session bus for one test: a dbus-daemon of its own, at a socket of the test's choice
// or one the daemon picks. Ended with the test.
class PrivateSessionBus {
public:
    /// `socket`: the path to listen on ("" lets the daemon choose an abstract one).
    explicit PrivateSessionBus(const QString& socket = {});
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    /// The bus's address, or empty if the daemon did not start.
    const QString& Address() const { return address_; }
    /// The test's own connection to it, as the desktop's.
    QDBusConnection Connect() const;

private:
    QProcess daemon_;
    QString address_;
};

// A desktop's screen saver on a bus, under the name, path and interface that desktop uses
// ("freedesktop" gives org.freedesktop.ScreenSaver at /org/freedesktop/ScreenSaver): it answers
// GetActive and sends ActiveChanged.
class FakeScreenSaver final : public QDBusVirtualObject {
public:
    FakeScreenSaver(QDBusConnection bus, const QString& desktop, bool active);
    ~FakeScreenSaver() override;

    /// Whether its name and object are on the bus.
    bool Registered() const { return registered_; }
    const QString& Name() const { return name_; }
    /// Turns it on or off, and says so on the bus.
    void Set(bool active);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection bus_;
    QString name_;
    QString path_;
    bool active_;
    bool registered_ = false;
};
