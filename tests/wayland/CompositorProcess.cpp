/*
 * Gives each test compositor a private runtime folder, a child process that logs into that folder,
 * and a record of the first failure. A harness builds its command with Environment and
 * Unprivileged, launches it with Start, learns readiness through SetSocket and WaitFor, and runs
 * helper clients with RunClient. The destructor calls Stop. Fail keeps only the first message, so
 * a harness may go on after an error and still report its cause.
 */
#include "CompositorProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

QString ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable log file reads as empty, so Log never fails.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// QTemporaryDir replaces the trailing XXXXXX with random characters, so the compositors of
// parallel tests never share a folder.
CompositorProcess::CompositorProcess(const QString& name, const QStringList& logs)
    : name_(name), logs_(logs.isEmpty() ? QStringList{name + QStringLiteral(".log")} : logs),
      runtime_(QDir::tempPath() + QStringLiteral("/tuvralin-%1-XXXXXX").arg(name))
{
    if (!runtime_.isValid()) {
        Fail(QStringLiteral("cannot make a runtime folder: ") + runtime_.errorString());
        return;
    }
    // Wayland libraries refuse a runtime folder that others may enter.
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

CompositorProcess::~CompositorProcess()
{
    Stop();
}

bool CompositorProcess::Fail(const QString& failure)
{
    if (failure_.isEmpty())
        failure_ = failure;
    return false;
}

QString CompositorProcess::Log() const
{
    QString log;
    for (const QString& file : logs_)
        log += ReadFile(runtime_.filePath(file));
    return log;
}

QProcessEnvironment CompositorProcess::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing these keeps the compositor and its children from reaching the display the test
    // itself runs under.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    return environment;
}

QStringList CompositorProcess::Unprivileged(const QStringList& command)
{
    if (geteuid() != 0)
        return command;
    // The test's clients, as root, may still use the sockets that user makes here.
    if (chown(QFile::encodeName(runtime_.path()).constData(), Nobody, Nobody) != 0)
        Fail(QStringLiteral("cannot hand the runtime folder to user 65534"));
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups")} +
           command;
}

bool CompositorProcess::Start(const QString& program, const QStringList& arguments,
                              const QProcessEnvironment& environment, const QString& what, Group group)
{
    group_ = group;
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(runtime_.path());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(runtime_.filePath(logs_.last()));
    process_.setStandardInputFile(QProcess::nullDevice());
    if (group_ == Group::Own)
        process_.setChildProcessModifier([] { setsid(); });
    process_.start(program, arguments);
    if (!process_.waitForStarted(5000))
        return Fail(QStringLiteral("cannot start ") + what + QStringLiteral(": ") + process_.errorString());
    return true;
}

bool CompositorProcess::WaitFor(const std::function<bool()>& ready, int milliseconds, int every, const QString& what)
{
    const QDeadlineTimer deadline(milliseconds);
    // ready is asked before the liveness and deadline checks, so a compositor that has become
    // ready is accepted even if it has ended meanwhile.
    while (!ready()) {
        if (!Running())
            return Fail(name_ + QStringLiteral(" ended at start:\n") + Log());
        if (deadline.hasExpired())
            return Fail(QStringLiteral("%1 made %2 within %3 s:\n").arg(name_, what).arg(milliseconds / 1000) + Log());
        QThread::msleep(static_cast<unsigned long>(every));
    }
    return true;
}

QByteArray CompositorProcess::RunClient(const QString& program, const QStringList& arguments,
                                        const QProcessEnvironment& extra, const QString& folder, bool* ok)
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(extra);
    client.setProcessEnvironment(environment);
    client.setWorkingDirectory(folder.isEmpty() ? runtime_.path() : folder);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(program, arguments);
    const bool finished = client.waitForFinished(5000);
    if (ok)
        *ok = finished && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    // A client still running after 5 s is killed and its partial output is dropped; ok has already
    // been set to false.
    if (!finished) {
        client.kill();
        client.waitForFinished(1000);
        return {};
    }
    return client.readAllStandardOutput();
}

bool CompositorProcess::Stop()
{
    if (process_.state() == QProcess::NotRunning)
        return process_.exitStatus() == QProcess::NormalExit;
    if (group_ == Group::Shared) {
        process_.terminate();
        if (process_.waitForFinished(5000))
            return process_.exitStatus() == QProcess::NormalExit;
        process_.kill();
        process_.waitForFinished(2000);
        return false;
    }
    // In Own mode the leader's PID is also the group ID, so kill with the negated value reaches
    // every process in the group.
    const pid_t leader = static_cast<pid_t>(process_.processId());
    ::kill(-leader, SIGTERM);
    const bool ended = process_.waitForFinished(5000);
    if (!ended) {
        ::kill(-leader, SIGKILL);
        process_.waitForFinished(2000);
    }
    // The rest of the group (the compositor, the bus) may outlive the leader by a moment.
    for (int attempt = 0; attempt < 50 && ::kill(-leader, 0) == 0; ++attempt)
        QThread::msleep(20);
    ::kill(-leader, SIGKILL);
    // True only when the leader ended within the SIGTERM wait and exited normally; a group member
    // that had to be killed afterwards does not change the result.
    return ended && process_.exitStatus() == QProcess::NormalExit;
}

void CompositorProcess::Kill()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    if (group_ == Group::Own)
        ::kill(-static_cast<pid_t>(process_.processId()), SIGKILL);
    else
        process_.kill();
    process_.waitForFinished(2000);
}
