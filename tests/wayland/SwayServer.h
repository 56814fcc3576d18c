#pragma once

#include "CompositorProcess.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

// A private headless Sway for one test (wlroots, the pixman renderer): unlike Weston it stops
// sending frame callbacks to a window nobody can see, as on another workspace. Sway refuses to
// run as root, so as root it runs as the unprivileged user 65534 in a runtime folder of that
// user's; the test's clients, as root, may still use its sockets. Where that user cannot write
// /dev/shm, Sway gets one of its own.
class SwayServer {
public:
    SwayServer();

    /// Empty once the compositor listens on its sockets; otherwise what went wrong.
    const QString& Failure() const { return process_.Failure(); }
    const QString& Socket() const { return process_.Socket(); }
    QString RuntimeDir() const { return process_.RuntimeDir(); }
    QString Log() const { return process_.Log(); }
    /// The lines of Sway's log that report errors, for a failure message.
    QString Errors() const;

    /// Runs a Sway command through swaymsg; false if it failed.
    bool Command(const QString& command);
    /// The content area of process `pid`'s window on the output, from Sway's tree.
    std::optional<QRect> WindowOf(qint64 pid);
    /// The whole output as Sway last drew it (grim), or a null image.
    QImage Screenshot();

private:
    // Runs swaymsg with `arguments`; its output, and in `ok` whether it succeeded.
    QByteArray Message(const QStringList& arguments, bool* ok);

    CompositorProcess process_;
    QString ipcSocket_;
    int shots_ = 0;
};
