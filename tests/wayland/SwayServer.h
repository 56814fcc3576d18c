#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A private headless Sway for one test (wlroots, the pixman renderer): unlike Weston it stops
// sending frame callbacks to a window nobody can see, as on another workspace. Sway refuses to
// run as root, so as root it runs as the unprivileged user 65534 in a runtime folder of that
// user's; the test's clients, as root, may still use its sockets. Where that user cannot write
// /dev/shm, Sway gets one of its own. Ended with the test.
class SwayServer {
public:
    SwayServer();
    ~SwayServer();
    SwayServer(const SwayServer&) = delete;
    SwayServer& operator=(const SwayServer&) = delete;

    /// Empty once the compositor listens on its sockets; otherwise what went wrong.
    const QString& Failure() const { return failure_; }
    const QString& Socket() const { return socket_; }
    QString RuntimeDir() const { return runtime_.path(); }
    QString Log() const;
    /// The lines of Sway's log that report errors, for a failure message.
    QString Errors() const;

    /// Runs a Sway command through swaymsg; false if it failed.
    bool Command(const QString& command);
    /// The content area of process `pid`'s window on the output, from Sway's tree.
    std::optional<QRect> WindowOf(qint64 pid);
    /// The whole output as Sway last drew it (grim), or a null image.
    QImage Screenshot();

private:
    QByteArray Run(const QString& program, const QStringList& arguments, bool* ok = nullptr);

    QTemporaryDir runtime_;
    QProcess process_;
    QString socket_;
    QString ipcSocket_;
    QString failure_;
    int shots_ = 0;
};
