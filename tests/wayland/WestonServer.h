#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private headless Weston for one test: its own runtime folder (mode 0700) and socket, so it
// needs no session, works as root and runs beside other tests. Ended with the test.
class WestonServer {
public:
    /// `scale`: the output's integer scale, as on a high-density screen.
    explicit WestonServer(int scale = 1);
    ~WestonServer();
    WestonServer(const WestonServer&) = delete;
    WestonServer& operator=(const WestonServer&) = delete;

    /// Empty once the compositor listens on its socket; otherwise what went wrong.
    const QString& Failure() const { return failure_; }
    /// The value for WAYLAND_DISPLAY; clients also need XDG_RUNTIME_DIR = RuntimeDir().
    const QString& Socket() const { return socket_; }
    QString RuntimeDir() const { return runtime_.path(); }
    /// Weston's own log so far, for failure messages.
    QString Log() const;

    /// Weston's description of its scene: outputs, layers and every view with its client's PID.
    QString SceneGraph();
    /// The whole output as the compositor last drew it, or a null image.
    QImage Screenshot();

    /// Ends the compositor; true when it ended by itself after SIGTERM.
    bool Stop();
    /// Kills the compositor at once (SIGKILL), as a crash would end it.
    void Kill();

private:
    // Runs one of Weston's own clients against this compositor, in `folder`; its standard output.
    QByteArray RunClient(const QString& program, const QStringList& arguments, const QString& folder);

    QTemporaryDir runtime_;
    QProcess process_;
    QString socket_;
    QString failure_;
    int shots_ = 0;
};
