#include "KWinServer.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr const char* Installed = "/usr/bin/kwin_wayland";

} // namespace

bool KWinServer::Installed() { return QFileInfo::exists(QString::fromLatin1(::Installed)); }

KWinServer::KWinServer(double scale) : runtime_(QDir::tempPath() + QStringLiteral("/tuvralin-kwin-XXXXXX"))
{
    if (!runtime_.isValid()) {
        failure_ = QStringLiteral("cannot make a runtime folder: ") + runtime_.errorString();
        return;
    }
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A plain copy keeps the program but not its file capability.
    const QString kwin = runtime_.filePath(QStringLiteral("kwin_wayland"));
    if (!QFile::copy(QString::fromLatin1(::Installed), kwin)) {
        failure_ = QStringLiteral("cannot copy kwin_wayland (is the kwin-wayland package installed?)");
        return;
    }
    socket_ = QStringLiteral("tuvralin-kwin");
    const QString busFile = runtime_.filePath(QStringLiteral("bus"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM",
                             "QT_SCALE_FACTOR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("HOME"), runtime_.path());
    environment.insert(QStringLiteral("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(runtime_.path());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(runtime_.filePath(QStringLiteral("kwin.log")));
    process_.setStandardInputFile(QProcess::nullDevice());
    // The bus's address is written where the test can read it, then KWin takes over the shell.
    const QString command = QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\" > '%1' && exec '%2' --virtual --width 1280 "
                                           "--height 1024 --scale %3 --socket %4 --no-lockscreen --no-global-shortcuts")
                                .arg(busFile, kwin, QString::number(scale), socket_);
    // A process group of its own: dbus-run-session leaves KWin and the bus running when it is
    // ended alone, so the whole group is ended with the test.
    process_.setChildProcessModifier([] { setsid(); });
    process_.start(QStringLiteral("dbus-run-session"), {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), command});
    if (!process_.waitForStarted(5000)) {
        failure_ = QStringLiteral("cannot start dbus-run-session: ") + process_.errorString();
        return;
    }
    const QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(runtime_.filePath(socket_)) || bus_.isEmpty()) {
        QFile file(busFile);
        if (file.open(QIODevice::ReadOnly))
            bus_ = QString::fromUtf8(file.readAll().trimmed());
        if (process_.state() != QProcess::Running) {
            failure_ = QStringLiteral("kwin_wayland ended at start:\n") + Log();
            return;
        }
        if (deadline.hasExpired()) {
            failure_ = QStringLiteral("kwin_wayland made no socket within 20 s:\n") + Log();
            return;
        }
        QThread::msleep(50);
    }
}

KWinServer::~KWinServer()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    const pid_t group = static_cast<pid_t>(process_.processId());
    ::kill(-group, SIGTERM);
    if (!process_.waitForFinished(5000)) {
        ::kill(-group, SIGKILL);
        process_.waitForFinished(2000);
    }
    // KWin and the bus may outlive dbus-run-session by a moment.
    for (int attempt = 0; attempt < 50 && ::kill(-group, 0) == 0; ++attempt)
        QThread::msleep(20);
    ::kill(-group, SIGKILL);
}

QString KWinServer::Log() const
{
    QFile file(runtime_.filePath(QStringLiteral("kwin.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QImage KWinServer::Screenshot()
{
    QDBusConnection bus = QDBusConnection::connectToBus(bus_, QStringLiteral("tuvralin-kwin-test"));
    if (!bus.isConnected())
        return {};
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        return {};
    QDBusInterface screenshot(QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                              QStringLiteral("org.kde.KWin.ScreenShot2"), bus);
    const QVariantMap options{{QStringLiteral("native-resolution"), true}};
    const QDBusReply<QVariantMap> reply =
        screenshot.call(QStringLiteral("CaptureWorkspace"), options, QVariant::fromValue(QDBusUnixFileDescriptor(pipe[1])));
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
    const auto format = static_cast<QImage::Format>(info.value(QStringLiteral("format")).toInt());
    if (width <= 0 || height <= 0 || data.size() < static_cast<qsizetype>(stride) * height)
        return {};
    return QImage(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, format)
        .convertToFormat(QImage::Format_RGB32);
}
