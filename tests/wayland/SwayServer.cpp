#include "SwayServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

SwayServer::SwayServer() : process_(QStringLiteral("sway"))
{
    if (process_.Failed())
        return;
    const QStringList sway = process_.Unprivileged({QStringLiteral("sway"), QStringLiteral("-c"),
                                                    process_.FilePath(QStringLiteral("config"))});
    if (process_.Failed())
        return;
    QFile config(process_.FilePath(QStringLiteral("config")));
    if (!config.open(QIODevice::WriteOnly) || config.write(Config) < 0) {
        process_.Fail(QStringLiteral("cannot write Sway's config"));
        return;
    }
    config.close();

    QProcessEnvironment environment = process_.Environment();
    environment.remove(QStringLiteral("SWAYSOCK"));
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    const QString what = QStringLiteral("sway (is the sway package installed?)");
    if (geteuid() == 0 && !WritableBy("/dev/shm", Nobody)) {
        // wlroots makes its buffers with shm_open(), in /dev/shm and nowhere else; in a root file
        // system whose /dev/shm only root may write (a bare chroot), Sway as user 65534 then draws
        // nothing ("Failed to allocate buffer") and grim gets no picture. Sway gets a /dev/shm of
        // its own then, in a mount namespace of its own; the test's clients keep the real one.
        if (!process_.Start(QStringLiteral("unshare"),
                            QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                        QStringLiteral("private"), QStringLiteral("--"), QStringLiteral("sh"),
                                        QStringLiteral("-c"),
                                        QStringLiteral("mount -t tmpfs -o mode=1777,size=64m tmpfs /dev/shm && exec \"$@\""),
                                        QStringLiteral("sh")} +
                                sway,
                            environment, what))
            return;
    } else if (!process_.Start(sway.first(), sway.mid(1), environment, what)) {
        return;
    }
    // Sway names its sockets itself: wayland-N for clients, sway-ipc.UID.PID.sock for swaymsg.
    const QDir folder(process_.RuntimeDir());
    const auto sockets = [this, &folder] {
        for (const QString& name : folder.entryList({QStringLiteral("wayland-?")}, QDir::System))
            process_.SetSocket(name);
        for (const QString& name : folder.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System))
            ipcSocket_ = folder.filePath(name);
        return !process_.Socket().isEmpty() && !ipcSocket_.isEmpty();
    };
    if (!process_.WaitFor(sockets, 10000, 50, QStringLiteral("no sockets")))
        return;
    // The IPC socket may appear just before Sway answers on it.
    bool ok = false;
    for (int attempt = 0; attempt < 50 && !ok; ++attempt) {
        Message({QStringLiteral("-t"), QStringLiteral("get_version")}, &ok);
        if (!ok)
            QThread::msleep(50);
    }
    if (!ok)
        process_.Fail(QStringLiteral("swaymsg cannot reach sway:\n") + Log());
}

QByteArray SwayServer::Message(const QStringList& arguments, bool* ok)
{
    QProcessEnvironment swaysock;
    swaysock.insert(QStringLiteral("SWAYSOCK"), ipcSocket_);
    return process_.RunClient(QStringLiteral("swaymsg"), arguments, swaysock, {}, ok);
}

bool SwayServer::Command(const QString& command)
{
    bool ok = false;
    Message({command}, &ok);
    return ok;
}

std::optional<QRect> SwayServer::WindowOf(qint64 pid)
{
    bool ok = false;
    const QByteArray tree = Message({QStringLiteral("-t"), QStringLiteral("get_tree")}, &ok);
    if (!ok)
        return std::nullopt;
    return FindWindow(QJsonDocument::fromJson(tree).object(), pid);
}

QImage SwayServer::Screenshot()
{
    const QString file = process_.FilePath(QStringLiteral("shot-%1.png").arg(++shots_));
    bool ok = false;
    process_.RunClient(QStringLiteral("grim"), {file}, {}, {}, &ok);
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
