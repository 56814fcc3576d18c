/*
 * Runs kwin_wayland on a private session bus in a process group of its own. It learns the bus
 * address from a file that the shell wrapper writes, and takes screenshots through KWin's
 * ScreenShot2 interface on that bus. The constructor copies the binary into the runtime folder,
 * fixes the socket name before the start, and waits for both the socket file and the bus address;
 * Screenshot needs that address.
 */
#include "KWinServer.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* Installed = "/usr/bin/kwin_wayland";

} // namespace

bool KWinServer::Installed() { return QFileInfo::exists(QString::fromLatin1(::Installed)); }

KWinServer::KWinServer(double scale) : process_(QStringLiteral("kwin_wayland"), {QStringLiteral("kwin.log")})
{
    if (process_.Failed())
        return;
    // A plain copy keeps the program but not its file capability.
    const QString kwin = process_.FilePath(QStringLiteral("kwin_wayland"));
    if (!QFile::copy(QString::fromLatin1(::Installed), kwin)) {
        process_.Fail(QStringLiteral("cannot copy kwin_wayland (is the kwin-wayland package installed?)"));
        return;
    }
    // This is set before the start because the name is passed to KWin with --socket.
    process_.SetSocket(QStringLiteral("tuvralin-kwin"));
    const QString busFile = process_.FilePath(QStringLiteral("bus"));
    QProcessEnvironment environment = process_.Environment();
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), process_.RuntimeDir());
    environment.insert(QStringLiteral("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
    // The bus's address is written where the test can read it, then KWin takes over the shell.
    const QString command = QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\" > '%1' && exec '%2' --virtual --width 1280 "
                                           "--height 1024 --scale %3 --socket %4 --no-lockscreen --no-global-shortcuts")
                                .arg(busFile, kwin, QString::number(scale), process_.Socket());
    // A process group of its own: dbus-run-session leaves KWin and the bus running when it is
    // ended alone, so the whole group is ended with the test.
    if (!process_.Start(QStringLiteral("dbus-run-session"),
                        {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), command}, environment,
                        QStringLiteral("dbus-run-session"), CompositorProcess::Group::Own))
        return;
    const QString socketPath = process_.FilePath(process_.Socket());
    // The file is read again on each poll, since it can exist before echo has written the address;
    // trimming drops echo's newline.
    const auto ready = [this, &busFile, &socketPath] {
        QFile file(busFile);
        if (file.open(QIODevice::ReadOnly))
            bus_ = QString::fromUtf8(file.readAll().trimmed());
        return QFileInfo::exists(socketPath) && !bus_.isEmpty();
    };
    process_.WaitFor(ready, 20000, 50, QStringLiteral("no socket"));
}

QImage KWinServer::Screenshot()
{
    // This is a named connection to the private address; it is removed by name at the end, so each
    // call connects afresh.
    QDBusConnection bus = QDBusConnection::connectToBus(bus_, QStringLiteral("tuvralin-kwin-test"));
    if (!bus.isConnected())
        return {};
    int pipe[2];
    // Close-on-exec keeps both descriptors out of any child process started later.
    if (pipe2(pipe, O_CLOEXEC) != 0)
        return {};
    QDBusInterface screenshot(QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                              QStringLiteral("org.kde.KWin.ScreenShot2"), bus);
    const QVariantMap options{{QStringLiteral("native-resolution"), true}};
    const QDBusReply<QVariantMap> reply =
        screenshot.call(QStringLiteral("CaptureWorkspace"), options, QVariant::fromValue(QDBusUnixFileDescriptor(pipe[1])));
    // The write end is closed here after the call has handed it to KWin, so read sees end-of-file
    // once KWin closes its own copy.
    close(pipe[1]);
    QByteArray data;
    if (reply.isValid()) {
        char chunk[65536];
        for (ssize_t got; (got = read(pipe[0], chunk, sizeof chunk)) > 0;)
            data.append(chunk, got);
    }
    close(pipe[0]);
    QDBusConnection::disconnectFromBus(QStringLiteral("tuvralin-kwin-test"));
    if (!reply.isValid())
        return {};
    const QVariantMap info = reply.value();
    const int width = info.value(QStringLiteral("width")).toInt();
    const int height = info.value(QStringLiteral("height")).toInt();
    const int stride = info.value(QStringLiteral("stride")).toInt();
    // The reply's format number is taken directly as a QImage::Format value.
    const auto format = static_cast<QImage::Format>(info.value(QStringLiteral("format")).toInt());
    // Rejects short data; for example, 1600 × 1280 pixels with a stride of 6400 need at least
    // 8,192,000 bytes.
    if (width <= 0 || height <= 0 || data.size() < static_cast<qsizetype>(stride) * height)
        return {};
    return QImage(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, format)
        .convertToFormat(QImage::Format_RGB32);
}
