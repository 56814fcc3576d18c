#pragma once

#include "UnseenWatch.h"

#include <QString>

#include <vector>

namespace tuvralin {

/// Tells when the desktop's screen saver or screen lock is on, as desktops announce it on the
/// session bus: the freedesktop.org interface, and those of GNOME, MATE, Cinnamon and Xfce, whose
/// screen savers may own only their own name. With no session bus it asks none (so none is
/// started), and with no screen saver on the bus it never fires; either way it says nothing.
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
