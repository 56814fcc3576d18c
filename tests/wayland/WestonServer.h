#pragma once

#include "CompositorProcess.h"

#include <QImage>
#include <QString>

// A private headless Weston for one test, with a runtime folder and socket of its own (see
// CompositorProcess), so it needs no session, works as root and runs beside other tests.
class WestonServer {
public:
    /// `scale`: the output's integer scale, as on a high-density screen.
    explicit WestonServer(int scale = 1);

    /// Empty once the compositor listens on its socket; otherwise what went wrong.
    const QString& Failure() const { return process_.Failure(); }
    /// The value for WAYLAND_DISPLAY; clients also need XDG_RUNTIME_DIR = RuntimeDir().
    const QString& Socket() const { return process_.Socket(); }
    QString RuntimeDir() const { return process_.RuntimeDir(); }
    /// Weston's own log so far, for failure messages.
    QString Log() const { return process_.Log(); }

    /// Weston's description of its scene: outputs, layers and every view with its client's PID.
    QString SceneGraph();
    /// The whole output as the compositor last drew it, or a null image.
    QImage Screenshot();

    /// Ends the compositor; true when it ended by itself after SIGTERM.
    bool Stop() { return process_.Stop(); }
    /// Kills the compositor at once (SIGKILL), as a crash would end it.
    void Kill() { process_.Kill(); }

private:
    CompositorProcess process_;
    int shots_ = 0;
};
