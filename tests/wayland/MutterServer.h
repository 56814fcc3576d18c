#pragma once

#include "CompositorProcess.h"
#include "XvfbServer.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

class X11Probe;

// A private Mutter for one test, GNOME's compositor: `mutter --nested --wayland` in a window of
// a private Xvfb, on a session bus of its own (dbus-run-session), with no title bars of its own
// for Wayland clients. What it composites is grabbed from its window on the X server.
class MutterServer {
public:
    /// Whether Mutter is installed at all (Debian: mutter).
    static bool Installed();

    MutterServer();
    ~MutterServer();

    const QString& Failure() const { return process_.Failure(); }
    const QString& Socket() const { return process_.Socket(); }
    QString RuntimeDir() const { return process_.RuntimeDir(); }
    QString Log() const { return process_.Log(); }

    /// Mutter's output as it last drew it, or a null image.
    QImage Screenshot();

private:
    // In this order: the probe's connection ends first, then Mutter, then the X server under it.
    XvfbServer xvfb_;
    CompositorProcess process_;
    std::unique_ptr<X11Probe> probe_;
    std::uint32_t window_ = 0;  // Mutter's on the X server
};
