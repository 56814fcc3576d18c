#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The real program as a native client of a private compositor, with nothing of the test's own
// desktop in its environment. Killed with the test if it still runs.
class WaylandProgram {
public:
    /// `socket` and `runtimeDir` are the compositor's; `extra` is added to the environment.
    WaylandProgram(const QString& socket, const QString& runtimeDir, const QProcessEnvironment& extra = {});
    ~WaylandProgram();
    WaylandProgram(const WaylandProgram&) = delete;
    WaylandProgram& operator=(const WaylandProgram&) = delete;

    /// Starts it with its standard error into `stderrFile` (empty: the test's own).
    bool Start(const QString& stderrFile = {});
    QProcess& Process() { return process_; }
    qint64 Pid() const { return process_.processId(); }
    bool Running() const { return process_.state() == QProcess::Running; }

    /// Context switches of all its threads so far: its wake-ups.
    long ContextSwitches() const;
    /// The names of its threads.
    QStringList ThreadNames() const;

private:
    QProcess process_;
};
