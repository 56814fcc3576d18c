#pragma once

#include "CompositorProcess.h"

#include <QImage>
#include <QString>

// A private KWin for one test: `kwin_wayland --virtual` at a given output scale, on a session
// bus of its own (dbus-run-session), which also serves its screenshots (org.kde.KWin.ScreenShot2,
// with the permission check off). Debian's kwin_wayland carries a file capability that a
// container refuses to grant at exec, so a copy of it, which carries none, is what runs.
class KWinServer {
public:
    /// Whether KWin is installed at all (Debian: kwin-wayland).
    static bool Installed();

    explicit KWinServer(double scale);

    const QString& Failure() const { return process_.Failure(); }
    const QString& Socket() const { return process_.Socket(); }
    QString RuntimeDir() const { return process_.RuntimeDir(); }
    QString Log() const { return process_.Log(); }

    /// The whole output in its own device pixels, as KWin composites it, or a null image.
    QImage Screenshot();

private:
    CompositorProcess process_;
    QString bus_;
};
