#include "CageServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

} // namespace

CageServer::CageServer() : runtime_(QDir::tempPath() + QStringLiteral("/tuvralin-cage-XXXXXX"))
{
    if (!runtime_.isValid()) {
        failure_ = QStringLiteral("cannot make a runtime folder: ") + runtime_.errorString();
        return;
    }
    const bool root = geteuid() == 0;
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (root && chown(QFile::encodeName(runtime_.path()).constData(), Nobody, Nobody) != 0) {
        failure_ = QStringLiteral("cannot hand the runtime folder to user 65534");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("HOME"), runtime_.path());
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(runtime_.path());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(runtime_.filePath(QStringLiteral("cage.log")));
    process_.setStandardInputFile(QProcess::nullDevice());
    // cage ends with its own client: one that waits longer than any test.
    const QStringList cage = {QStringLiteral("cage"), QStringLiteral("--"), QStringLiteral("sleep"), QStringLiteral("600")};
    if (root)
        process_.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                               QStringLiteral("--clear-groups")} + cage);
    else
        process_.start(cage.first(), cage.mid(1));
    if (!process_.waitForStarted(5000)) {
        failure_ = QStringLiteral("cannot start cage (is the cage package installed?): ") + process_.errorString();
        return;
    }
    const QDeadlineTimer deadline(10000);
    while (socket_.isEmpty()) {
        for (const QString& name : QDir(runtime_.path()).entryList({QStringLiteral("wayland-?")}, QDir::System))
            socket_ = name;
        if (!socket_.isEmpty())
            break;
        if (process_.state() != QProcess::Running) {
            failure_ = QStringLiteral("cage ended at start:\n") + Log();
            return;
        }
        if (deadline.hasExpired()) {
            failure_ = QStringLiteral("cage made no socket within 10 s:\n") + Log();
            return;
        }
        QThread::msleep(50);
    }
}

CageServer::~CageServer()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QString CageServer::Log() const
{
    QFile file(runtime_.filePath(QStringLiteral("cage.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QImage CageServer::Screenshot()
{
    const QString file = runtime_.filePath(QStringLiteral("shot-%1.png").arg(++shots_));
    QProcess grim;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    grim.setProcessEnvironment(environment);
    grim.start(QStringLiteral("grim"), {file});
    if (!grim.waitForFinished(5000) || grim.exitStatus() != QProcess::NormalExit || grim.exitCode() != 0) {
        grim.kill();
        grim.waitForFinished(1000);
        return {};
    }
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}
