/*
 * Watches five screen-saver services on the session bus and reports whether any of them is on.
 * Each service has its own name, path and interface. Each also has a receiver for its
 * ActiveChanged signal and an asynchronous GetActive query, made at start and again whenever its
 * name gains an owner. Both feed SetActive, which stores that service's flag and passes the OR of
 * all flags to UnseenWatch::Report, which forwards only changes. The services list is filled even
 * when no bus is offered, so Active() then stays false.
 */
#include "ScreenSaverWatch.h"

#include "SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <algorithm>
#include <functional>

namespace tuvralin {

// Receives one service's ActiveChanged; QtDBus delivers signals to slots only.
class ScreenSaverSignal final : public QObject {
    Q_OBJECT
public:
    ScreenSaverSignal(std::function<void(bool)> changed, QObject* parent)
        : QObject(parent)
        , changed_(std::move(changed))
    {
    }

public slots:
    void ActiveChanged(bool active) { changed_(active); }

private:
    std::function<void(bool)> changed_;
};

ScreenSaverWatch::ScreenSaverWatch(QObject* parent)
    : UnseenWatch(TickPacing::Unseen::ScreenSaver, parent)
{
    // Each under its own name, path and interface: mate-screensaver, for one, owns only its own.
    for (const char* desktop : {"freedesktop", "gnome", "mate", "cinnamon", "xfce"}) {
        const QString name = QStringLiteral("org.%1.ScreenSaver").arg(QLatin1String(desktop));
        services_.push_back({name, QStringLiteral("/org/%1/ScreenSaver").arg(QLatin1String(desktop)), name});
    }
    if (!SessionBus::Offered())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto* owners = new QDBusServiceWatcher(this);
    owners->setConnection(bus);
    for (std::size_t index = 0; index < services_.size(); ++index) {
        const Service& service = services_[index];
        // The lambda captures the index, not the element; services_ is not resized after this
        // loop, so the index stays valid. The receiver is a child of this watch and lives as long
        // as it does.
        auto* receiver = new ScreenSaverSignal([this, index](bool active) { SetActive(index, active); }, this);
        bus.connect(service.name, service.path, service.interface, QStringLiteral("ActiveChanged"), receiver,
                    SLOT(ActiveChanged(bool)));
        owners->addWatchedService(service.name);
        // Asked at once, so a state set before this watch existed is learned without waiting for
        // the next signal.
        AskActive(index);
    }
    // A screen saver that starts later is asked; one that goes away, even while on, no longer
    // holds anything back.
    connect(owners, &QDBusServiceWatcher::serviceRegistered, this, [this](const QString& name) {
        for (std::size_t index = 0; index < services_.size(); ++index)
            if (services_[index].name == name)
                AskActive(index);
    });
    connect(owners, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& name) {
        for (std::size_t index = 0; index < services_.size(); ++index)
            if (services_[index].name == name)
                SetActive(index, false);
    });
}

bool ScreenSaverWatch::Active() const
{
    return std::any_of(services_.begin(), services_.end(), [](const Service& service) { return service.active; });
}

void ScreenSaverWatch::AskActive(std::size_t index)
{
    const Service& service = services_[index];
    QDBusMessage call =
        QDBusMessage::createMethodCall(service.name, service.path, service.interface, QStringLiteral("GetActive"));
    // Asking must not start a screen saver that is not running.
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, index](QDBusPendingCallWatcher* finished) {
        // A failed call, such as one with no owner or one refused autostart, gives an invalid
        // reply and leaves the stored flag as it was.
        const QDBusPendingReply<bool> reply = *finished;
        if (reply.isValid())
            SetActive(index, reply.value());
        // deleteLater, since the watcher is still inside its own finished signal.
        finished->deleteLater();
    });
}

void ScreenSaverWatch::SetActive(std::size_t index, bool active)
{
    services_[index].active = active;
    // The combined state is reported, so one service turning off while another is on changes
    // nothing: gnome on and xfce off still reports true.
    Report(Active());
}

} // namespace tuvralin

#include "ScreenSaverWatch.moc"
