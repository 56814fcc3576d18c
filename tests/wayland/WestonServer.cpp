#include "WestonServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

namespace {

// Plain background, no panel and no animations, so that what the test grabs is only the
// client's window, drawn at full strength from its first frame on.
constexpr const char* Config = R"([core]
idle-time=0

[shell]
background-color=0xff102030
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
)";

QString ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

WestonServer::WestonServer(int scale) : runtime_(QDir::tempPath() + QStringLiteral("/tuvralin-weston-XXXXXX"))
{
    if (!runtime_.isValid()) {
        failure_ = QStringLiteral("cannot make a runtime folder: ") + runtime_.errorString();
        return;
    }
    // Wayland libraries refuse a runtime folder that others may enter.
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(runtime_.filePath(QStringLiteral("weston.ini")));
    if (!config.open(QIODevice::WriteOnly) || config.write(Config) < 0) {
        failure_ = QStringLiteral("cannot write weston.ini");
        return;
    }
    config.close();

    socket_ = QStringLiteral("tuvralin-test-%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(runtime_.path());
    // Into a file, not a pipe: the shell's helper clients must not hold the test's output open.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(runtime_.filePath(QStringLiteral("weston.out")));
    process_.setStandardInputFile(QProcess::nullDevice());
    // The pixman renderer: the headless backend draws nothing without a renderer, and there is
    // no GPU to count on. --debug lets weston-screenshooter and weston-debug in.
    process_.start(QStringLiteral("weston"),
                   {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                    QStringLiteral("--width=1280"), QStringLiteral("--height=1024"),
                    QStringLiteral("--socket=") + socket_, QStringLiteral("--config=") + config.fileName(),
                    QStringLiteral("--log=") + runtime_.filePath(QStringLiteral("weston.log")),
                    QStringLiteral("--idle-time=0"), QStringLiteral("--debug"), QStringLiteral("--scale=%1").arg(scale)});
    if (!process_.waitForStarted(5000)) {
        failure_ = QStringLiteral("cannot start weston (is the weston package installed?): ") + process_.errorString();
        return;
    }
    const QString socketPath = runtime_.filePath(socket_);
    const QDeadlineTimer deadline(5000);
    while (!QFileInfo::exists(socketPath)) {
        if (process_.state() != QProcess::Running) {
            failure_ = QStringLiteral("weston ended at start:\n") + Log();
            return;
        }
        if (deadline.hasExpired()) {
            failure_ = QStringLiteral("weston made no socket within 5 s:\n") + Log();
            return;
        }
        QThread::msleep(20);
    }
}

WestonServer::~WestonServer()
{
    Stop();
}

QString WestonServer::Log() const
{
    return ReadFile(runtime_.filePath(QStringLiteral("weston.log"))) +
           ReadFile(runtime_.filePath(QStringLiteral("weston.out")));
}

QByteArray WestonServer::RunClient(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    client.setProcessEnvironment(environment);
    client.setWorkingDirectory(folder);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(program, arguments);
    if (!client.waitForFinished(5000)) {
        client.kill();
        client.waitForFinished(1000);
        return {};
    }
    return client.readAllStandardOutput();
}

QString WestonServer::SceneGraph()
{
    return QString::fromUtf8(RunClient(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")}, runtime_.path()));
}

QImage WestonServer::Screenshot()
{
    // weston-screenshooter names its file after the current second: one folder per shot.
    QDir folder(runtime_.path());
    const QString name = QStringLiteral("shot-%1").arg(++shots_);
    if (!folder.mkdir(name) || !folder.cd(name))
        return {};
    RunClient(QStringLiteral("weston-screenshooter"), {}, folder.path());
    const QStringList files = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
    if (files.size() != 1)
        return {};
    return QImage(folder.filePath(files.first())).convertToFormat(QImage::Format_RGB32);
}

bool WestonServer::Stop()
{
    if (process_.state() == QProcess::NotRunning)
        return process_.exitStatus() == QProcess::NormalExit;
    process_.terminate();
    if (process_.waitForFinished(5000))
        return process_.exitStatus() == QProcess::NormalExit;
    process_.kill();
    process_.waitForFinished(2000);
    return false;
}

void WestonServer::Kill()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(2000);
}
