/*
 * Runs the real program as a Wayland client of one private compositor and reads its threads from
 * /proc. The constructor builds its environment, Start launches it, the destructor kills it if
 * still running, and ContextSwitches and ThreadNames read the started process by its pid.
 */
#include "WaylandProgram.h"

#include "ProcessWakeUps.h"

#include <QDir>
#include <QFile>

namespace {

// One path per thread of `pid`; empty when /proc has no such folder, as when the process has ended
// or has no pid.
QStringList Tasks(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    QStringList paths;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        paths.append(tasks + QLatin1Char('/') + task);
    return paths;
}

} // namespace

WaylandProgram::WaylandProgram(const QString& socket, const QString& runtimeDir, const QProcessEnvironment& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed so neither the test's display nor its scale, shell or debug settings reach the
    // program; `extra`, inserted last, may add them back.
    for (const char* name : {"DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_WAYLAND_SHELL_INTEGRATION", "QT_WAYLAND_DISABLE_WINDOWDECORATION", "WAYLAND_DEBUG"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    environment.insert(extra);
    process_.setProcessEnvironment(environment);
}

WaylandProgram::~WaylandProgram()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool WaylandProgram::Start(const QString& stderrFile)
{
    // Standard output is always forwarded; standard error goes either to the test's own or to the
    // file, where a WAYLAND_DEBUG log ends up.
    process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    if (stderrFile.isEmpty())
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
    else
        process_.setStandardErrorFile(stderrFile);
    process_.start(QStringLiteral(TUVRALIN), {});
    return process_.waitForStarted(5000);
}

long WaylandProgram::ContextSwitches() const { return ContextSwitchesOf(process_.processId()); }

QStringList WaylandProgram::ThreadNames() const
{
    QStringList names;
    // A thread that ends between listing and reading is skipped.
    for (const QString& task : Tasks(process_.processId())) {
        QFile comm(task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names.append(QString::fromUtf8(comm.readAll().trimmed()));
    }
    return names;
}
