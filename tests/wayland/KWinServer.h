#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private KWin for one test: `kwin_wayland --virtual` at a given output scale, on a session
// bus of its own (dbus-run-session), which also serves its screenshots (org.kde.KWin.ScreenShot2,
// with the permission check off). Debian's kwin_wayland carries a file capability that a
// container refuses to grant at exec, so a copy of it, which carries none, is what runs.
class KWinServer {
public:
    /// Whether KWin is installed at all (Debian: kwin-wayland).
    static bool Installed();

    explicit KWinServer(double scale);
    ~KWinServer();
    KWinServer(const KWinServer&) = delete;
    KWinServer& operator=(const KWinServer&) = delete;

    const QString& Failure() const { return failure_; }
    const QString& Socket() const { return socket_; }
    QString RuntimeDir() const { return runtime_.path(); }
    QString Log() const;

    /// The whole output in its own device pixels, as KWin composites it, or a null image.
    QImage Screenshot();

private:
    QTemporaryDir runtime_;
    QProcess process_;
    QString socket_;
    QString bus_;
    QString failure_;
};
