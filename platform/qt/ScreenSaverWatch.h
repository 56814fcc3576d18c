#pragma once

#include "UnseenWatch.h"

#include <QString>

#include <vector>

namespace tuvralin {

/// Tells when the desktop's screen saver or screen lock is on, as desktops announce it on the
/// session bus (the freedesktop.org interface, and GNOME's own). With no session bus, or no
/// screen saver on it, it never fires and says nothing.
class ScreenSaverWatch final : public UnseenWatch {
    Q_OBJECT
public:
    explicit ScreenSaverWatch(QObject* parent = nullptr);

    /// Whether any screen saver is on now.
    bool Active() const;

private:
    struct Service {
        QString name;
        QString path;
        QString interface;
        bool active = false;
    };

    /// Asks the service whether it is on; the answer comes later.
    void AskActive(std::size_t index);
    void SetActive(std::size_t index, bool active);

    std::vector<Service> services_;
};

} // namespace tuvralin
