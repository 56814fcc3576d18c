#include "SwayServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

// No borders or gaps: the window's surface is all that is drawn of it.
constexpr const char* Config = R"(output HEADLESS-1 resolution 1280x1024 position 0 0
default_border none
default_floating_border none
)";

std::optional<QRect> FindWindow(const QJsonObject& node, qint64 pid)
{
    if (node.value(QStringLiteral("pid")).toInteger() == pid) {
        const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
        return QRect(rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
                     rect.value(QStringLiteral("width")).toInt(), rect.value(QStringLiteral("height")).toInt());
    }
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(QString::fromLatin1(children)).toArray())
            if (const auto found = FindWindow(child.toObject(), pid))
                return found;
    return std::nullopt;
}

// Whether `user` may make files in `folder`, by its owner, group and mode.
bool WritableBy(const char* folder, uid_t user)
{
    struct stat info {};
    if (::stat(folder, &info) != 0)
        return false;
    const mode_t wanted = info.st_uid == user ? (S_IWUSR | S_IXUSR) : info.st_gid == user ? (S_IWGRP | S_IXGRP)
                                                                                         : (S_IWOTH | S_IXOTH);
    return (info.st_mode & wanted) == wanted;
}

} // namespace

SwayServer::SwayServer() : runtime_(QDir::tempPath() + QStringLiteral("/tuvralin-sway-XXXXXX"))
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
    QFile config(runtime_.filePath(QStringLiteral("config")));
    if (!config.open(QIODevice::WriteOnly) || config.write(Config) < 0) {
        failure_ = QStringLiteral("cannot write Sway's config");
        return;
    }
    config.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(runtime_.path());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(runtime_.filePath(QStringLiteral("sway.log")));
    process_.setStandardInputFile(QProcess::nullDevice());
    const QStringList sway = {QStringLiteral("sway"), QStringLiteral("-c"), config.fileName()};
    const QStringList unprivileged = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                                 QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")} +
                                     sway;
    if (root && !WritableBy("/dev/shm", Nobody)) {
        // wlroots makes its buffers with shm_open(), in /dev/shm and nowhere else; in a root file
        // system whose /dev/shm only root may write (a bare chroot), Sway as user 65534 then draws
        // nothing ("Failed to allocate buffer") and grim gets no picture. Sway gets a /dev/shm of
        // its own then, in a mount namespace of its own; the test's clients keep the real one.
        process_.start(QStringLiteral("unshare"),
                       QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                   QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                                   QStringLiteral("mount -t tmpfs -o mode=1777,size=64m tmpfs /dev/shm && exec \"$@\""),
                                   QStringLiteral("sh")} +
                           unprivileged);
    } else if (root) {
        process_.start(unprivileged.first(), unprivileged.mid(1));
    } else {
        process_.start(sway.first(), sway.mid(1));
    }
    if (!process_.waitForStarted(5000)) {
        failure_ = QStringLiteral("cannot start sway (is the sway package installed?): ") + process_.errorString();
        return;
    }
    // Sway names its sockets itself: wayland-N for clients, sway-ipc.UID.PID.sock for swaymsg.
    const QDeadlineTimer deadline(10000);
    while (socket_.isEmpty() || ipcSocket_.isEmpty()) {
        const QDir folder(runtime_.path());
        for (const QString& name : folder.entryList({QStringLiteral("wayland-?")}, QDir::System))
            socket_ = name;
        for (const QString& name : folder.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System))
            ipcSocket_ = folder.filePath(name);
        if (!socket_.isEmpty() && !ipcSocket_.isEmpty())
            break;
        if (process_.state() != QProcess::Running) {
            failure_ = QStringLiteral("sway ended at start:\n") + Log();
            return;
        }
        if (deadline.hasExpired()) {
            failure_ = QStringLiteral("sway made no sockets within 10 s:\n") + Log();
            return;
        }
        QThread::msleep(50);
    }
    // The IPC socket may appear just before Sway answers on it.
    bool ok = false;
    for (int attempt = 0; attempt < 50 && !ok; ++attempt) {
        Run(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_version")}, &ok);
        if (!ok)
            QThread::msleep(50);
    }
    if (!ok)
        failure_ = QStringLiteral("swaymsg cannot reach sway:\n") + Log();
}

SwayServer::~SwayServer()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QString SwayServer::Log() const
{
    QFile file(runtime_.filePath(QStringLiteral("sway.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray SwayServer::Run(const QString& program, const QStringList& arguments, bool* ok)
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("SWAYSOCK"), ipcSocket_);
    client.setProcessEnvironment(environment);
    client.setWorkingDirectory(runtime_.path());
    client.start(program, arguments);
    const bool finished = client.waitForFinished(5000);
    if (!finished) {
        client.kill();
        client.waitForFinished(1000);
    }
    if (ok)
        *ok = finished && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    return client.readAllStandardOutput();
}

bool SwayServer::Command(const QString& command)
{
    bool ok = false;
    Run(QStringLiteral("swaymsg"), {command}, &ok);
    return ok;
}

std::optional<QRect> SwayServer::WindowOf(qint64 pid)
{
    bool ok = false;
    const QByteArray tree = Run(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")}, &ok);
    if (!ok)
        return std::nullopt;
    return FindWindow(QJsonDocument::fromJson(tree).object(), pid);
}

QImage SwayServer::Screenshot()
{
    const QString file = runtime_.filePath(QStringLiteral("shot-%1.png").arg(++shots_));
    bool ok = false;
    Run(QStringLiteral("grim"), {file}, &ok);
    if (!ok)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

QString SwayServer::Errors() const
{
    QStringList errors;
    for (const QString& line : Log().split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("[ERROR]")) || line.contains(QLatin1String("Failed")))
            errors << line.trimmed();
    return errors.join(QLatin1Char('\n'));
}
