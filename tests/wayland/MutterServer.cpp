#include "MutterServer.h"

#include "X11Probe.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr const char* Installed = "/usr/bin/mutter";

} // namespace

bool MutterServer::Installed() { return QFileInfo::exists(QString::fromLatin1(::Installed)); }

MutterServer::MutterServer() : runtime_(QDir::tempPath() + QStringLiteral("/tuvralin-mutter-XXXXXX"))
{
    if (!runtime_.isValid()) {
        failure_ = QStringLiteral("cannot make a runtime folder: ") + runtime_.errorString();
        return;
    }
    if (!xvfb_.Running()) {
        failure_ = QStringLiteral("Xvfb did not start");
        return;
    }
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    socket_ = QStringLiteral("tuvralin-mutter");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DISPLAY"), xvfb_.Display());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("HOME"), runtime_.path());
    // The nested output's size.
    environment.insert(QStringLiteral("MUTTER_DEBUG_DUMMY_MODE_SPECS"), QStringLiteral("1024x768"));
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(runtime_.path());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(runtime_.filePath(QStringLiteral("mutter.log")));
    process_.setStandardInputFile(QProcess::nullDevice());
    // A process group of its own: the bus and Mutter end with the test.
    process_.setChildProcessModifier([] { setsid(); });
    process_.start(QStringLiteral("dbus-run-session"),
                   {QStringLiteral("--"), QStringLiteral("mutter"), QStringLiteral("--nested"), QStringLiteral("--wayland"),
                    QStringLiteral("--no-x11"), QStringLiteral("--wayland-display=") + socket_});
    if (!process_.waitForStarted(5000)) {
        failure_ = QStringLiteral("cannot start dbus-run-session: ") + process_.errorString();
        return;
    }
    probe_ = std::make_unique<X11Probe>(xvfb_.Display());
    const QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(runtime_.filePath(socket_)) || window_ == 0) {
        if (window_ == 0 && probe_->Connected())
            for (const std::uint32_t child : probe_->Children(probe_->Root()))
                if (!probe_->Geometry(child).isEmpty())
                    window_ = child;
        if (process_.state() != QProcess::Running) {
            failure_ = QStringLiteral("mutter ended at start:\n") + Log();
            return;
        }
        if (deadline.hasExpired()) {
            failure_ = QStringLiteral("mutter made no socket and no window within 20 s:\n") + Log();
            return;
        }
        QThread::msleep(50);
    }
}

MutterServer::~MutterServer()
{
    probe_.reset();
    if (process_.state() == QProcess::NotRunning)
        return;
    const pid_t group = static_cast<pid_t>(process_.processId());
    ::kill(-group, SIGTERM);
    if (!process_.waitForFinished(5000)) {
        ::kill(-group, SIGKILL);
        process_.waitForFinished(2000);
    }
    for (int attempt = 0; attempt < 50 && ::kill(-group, 0) == 0; ++attempt)
        QThread::msleep(20);
    ::kill(-group, SIGKILL);
}

QString MutterServer::Log() const
{
    QFile file(runtime_.filePath(QStringLiteral("mutter.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QImage MutterServer::Screenshot()
{
    if (!window_)
        return {};
    return probe_->Grab(probe_->Geometry(window_));
}
