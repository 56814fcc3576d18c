#pragma once

#include "XvfbServer.h"

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

class X11Probe;

// A private Mutter for one test, GNOME's compositor: `mutter --nested --wayland` in a window of
// a private Xvfb, on a session bus of its own (dbus-run-session), with no title bars of its own
// for Wayland clients. What it composites is grabbed from its window on the X server. Ended with
// the test.
class MutterServer {
public:
    /// Whether Mutter is installed at all (Debian: mutter).
    static bool Installed();

    MutterServer();
    ~MutterServer();
    MutterServer(const MutterServer&) = delete;
    MutterServer& operator=(const MutterServer&) = delete;

    const QString& Failure() const { return failure_; }
    const QString& Socket() const { return socket_; }
    QString RuntimeDir() const { return runtime_.path(); }
    QString Log() const;

    /// Mutter's output as it last drew it, or a null image.
    QImage Screenshot();

private:
    QTemporaryDir runtime_;
    XvfbServer xvfb_;
    std::unique_ptr<X11Probe> probe_;
    QProcess process_;
    QString socket_;
    QString failure_;
    std::uint32_t window_ = 0;  // Mutter's on the X server
};
