#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// What every private compositor of a test has alike: its own runtime folder (mode 0700), so that
// it needs no session and runs beside other tests; its process, with standard input from nowhere
// and its output into a log file in that folder (not a pipe: helper clients it starts must not
// hold the test's output open); its socket; the first thing that went wrong; and its orderly end
// with the test: SIGTERM, 5 s, then SIGKILL. Each compositor's own options, readiness and
// screenshots stay with its harness.
class CompositorProcess {
public:
    /// Whom the stop signals reach: the process alone, or the process group it then leads (for
    /// launchers such as dbus-run-session, which leave their children running when ended alone).
    enum class Group { Shared, Own };

    /// `name` names the runtime folder and, in failure messages, the compositor; `logs` are the
    /// runtime folder's files that make up its log, the last one its standard output and error
    /// (by default NAME.log).
    explicit CompositorProcess(const QString& name, const QStringList& logs = {});
    ~CompositorProcess();
    CompositorProcess(const CompositorProcess&) = delete;
    CompositorProcess& operator=(const CompositorProcess&) = delete;

    /// Empty while all went well; otherwise what went wrong first.
    const QString& Failure() const { return failure_; }
    bool Failed() const { return !failure_.isEmpty(); }
    /// Records `failure` unless something went wrong before; false, for `return Fail(...)`.
    bool Fail(const QString& failure);

    QString RuntimeDir() const { return runtime_.path(); }
    QString FilePath(const QString& name) const { return runtime_.filePath(name); }
    /// The value for WAYLAND_DISPLAY, once the harness knows it.
    const QString& Socket() const { return socket_; }
    void SetSocket(const QString& socket) { socket_ = socket; }
    /// The compositor's log so far, for failure messages.
    QString Log() const;

    /// The system's environment without any desktop of the test's own, in the runtime folder.
    QProcessEnvironment Environment() const;
    /// As root: hands the runtime folder to the unprivileged user 65534 and gives `command` run as
    /// that user (setpriv), for compositors that refuse to run as root. Otherwise `command`.
    QStringList Unprivileged(const QStringList& command);

    /// Starts the compositor in the runtime folder; false, with a failure naming `what`, if it
    /// does not start.
    bool Start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               const QString& what, Group group = Group::Shared);
    /// Asks `ready` every `every` ms until it says yes; false, with the log in the failure, if the
    /// compositor ends first or `milliseconds` pass without it having made `what`.
    bool WaitFor(const std::function<bool()>& ready, int milliseconds, int every, const QString& what);
    bool Running() const { return process_.state() == QProcess::Running; }

    /// Runs a client of the compositor to its end, 5 s at most, with `extra` in its environment,
    /// in `folder` (empty: the runtime folder). Its standard output, or nothing if it did not end
    /// in time; `ok` tells whether it ended by itself with status 0. Its errors go to the test's.
    QByteArray RunClient(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra = {},
                         const QString& folder = {}, bool* ok = nullptr);

    /// Ends the compositor; true when it ended by itself after SIGTERM.
    bool Stop();
    /// Kills the compositor at once (SIGKILL), as a crash would end it.
    void Kill();

private:
    QString name_;
    QStringList logs_;
    QTemporaryDir runtime_;
    QProcess process_;
    Group group_ = Group::Shared;
    QString socket_;
    QString failure_;
};
