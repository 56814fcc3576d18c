/*
 * Runs a nested Mutter as a Wayland compositor inside its own Xvfb display, on a private session
 * bus, and screenshots it by grabbing Mutter's X window through X11Probe. The constructor starts
 * the process, then polls until the Wayland socket exists and a child of the X root with a
 * non-empty geometry has appeared.
 */
#include "MutterServer.h"

#include "X11Probe.h"

#include <QFileInfo>

namespace {

constexpr const char* Installed = "/usr/bin/mutter";

} // namespace

bool MutterServer::Installed() { return QFileInfo::exists(QString::fromLatin1(::Installed)); }

MutterServer::MutterServer() : process_(QStringLiteral("mutter"))
{
    if (process_.Failed())
        return;
    if (!xvfb_.Running()) {
        process_.Fail(QStringLiteral("Xvfb did not start"));
        return;
    }
    process_.SetSocket(QStringLiteral("tuvralin-mutter"));
    QProcessEnvironment environment = process_.Environment();
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DISPLAY"), xvfb_.Display());
    environment.insert(QStringLiteral("HOME"), process_.RuntimeDir());
    // The nested output's size.
    environment.insert(QStringLiteral("MUTTER_DEBUG_DUMMY_MODE_SPECS"), QStringLiteral("1024x768"));
    // A process group of its own: the bus and Mutter end with the test.
    if (!process_.Start(QStringLiteral("dbus-run-session"),
                        {QStringLiteral("--"), QStringLiteral("mutter"), QStringLiteral("--nested"),
                         QStringLiteral("--wayland"), QStringLiteral("--no-x11"),
                         QStringLiteral("--wayland-display=") + process_.Socket()},
                        environment, QStringLiteral("dbus-run-session"), CompositorProcess::Group::Own))
        return;
    // The probe is created after Start and is used by the ready poll below.
    probe_ = std::make_unique<X11Probe>(xvfb_.Display());
    const QString socketPath = process_.FilePath(process_.Socket());
    const auto ready = [this, &socketPath] {
        // Once window_ is set it is kept; within a single pass, the last qualifying child wins.
        if (window_ == 0 && probe_->Connected())
            for (const std::uint32_t child : probe_->Children(probe_->Root()))
                if (!probe_->Geometry(child).isEmpty())
                    window_ = child;
        return QFileInfo::exists(socketPath) && window_ != 0;
    };
    process_.WaitFor(ready, 20000, 50, QStringLiteral("no socket and no window"));
}

// Out of line, where X11Probe is complete.
MutterServer::~MutterServer() = default;

QImage MutterServer::Screenshot()
{
    // Without a window found during the constructor's wait, no grab is tried.
    if (!window_)
        return {};
    // The window's geometry is asked for again on each call rather than stored.
    return probe_->Grab(probe_->Geometry(window_));
}
