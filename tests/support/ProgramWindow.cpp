/*
 * Launches the program under test on its own Xvfb display with an environment cleared of the host
 * desktop, optionally under openbox and xcompmgr, then waits through an X11Probe for its titled
 * window. Start must succeed before the geometry, grab and wake-up helpers are used, since they
 * rely on the probe and window it sets. ClientArea derives the client rectangle from the window's
 * geometry and the scene's logical size, and WakeUpsOver counts the program's context switches
 * while this process pumps its own events. The destructor kills the program, compositor and window
 * manager in that order.
 */
#include "ProgramWindow.h"

#include "ProcessWakeUps.h"
#include "QtPixels.h"
#include "Scene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

ProgramWindow::ProgramWindow(const Options& options)
    : xvfb_(options.screen, options.serverOptions)
    , options_(options)
{
}

ProgramWindow::~ProgramWindow()
{
    // Only processes still running are killed, each given up to 5 s to finish.
    for (QProcess* process : {&program_, &compositor_, &windowManager_}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

bool ProgramWindow::Start()
{
    // Each failure stores its reason in failure_ and returns at once; processes already started
    // are left for the destructor.
    if (!xvfb_.Running()) {
        failure_ = QStringLiteral("Xvfb did not start");
        return false;
    }
    probe_ = std::make_unique<X11Probe>(xvfb_.Display());
    if (!probe_->Connected()) {
        failure_ = QStringLiteral("no connection to Xvfb");
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing of the desktop the tests run on reaches the program: not its display, scale or
    // session bus (whose screen saver would pause it).
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DISPLAY"), xvfb_.Display());
    // Removed in any case, so the program never inherits the host's runtime folder; with
    // runtimeDir false it runs with none.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (options_.runtimeDir)
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());

    if (options_.windowManager) {
        windowManager_.setProcessEnvironment(environment);
        // The window manager's output is discarded.
        windowManager_.setStandardOutputFile(QProcess::nullDevice());
        windowManager_.setStandardErrorFile(QProcess::nullDevice());
        windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!windowManager_.waitForStarted(5000)) {
            failure_ = QStringLiteral("openbox did not start");
            return false;
        }
        // Not when openbox announces itself on the root window, which it does before its start-up
        // is over: a window mapped then stays unmapped for good (under load the program's did, and
        // its start timed out). Once openbox has managed a window, it manages the program's.
        if (!probe_->AwaitWindowManager(20000)) {
            failure_ = QStringLiteral("openbox managed no window within 20 s");
            return false;
        }
    }

    if (options_.compositor) {
        compositor_.setProcessEnvironment(environment);
        compositor_.setStandardOutputFile(QProcess::nullDevice());
        compositor_.setStandardErrorFile(QProcess::nullDevice());
        compositor_.start(QStringLiteral("xcompmgr"), {});
        if (!compositor_.waitForStarted(5000)) {
            failure_ = QStringLiteral("xcompmgr did not start");
            return false;
        }
        // A compositing manager takes the screen's _NET_WM_CM_S0 selection once it composites.
        QElapsedTimer waited;
        waited.start();
        // Polls every 20 ms for up to 10 s; the check after the loop decides, so an owner
        // appearing at the last moment still counts.
        while (!probe_->HasSelectionOwner("_NET_WM_CM_S0") && waited.elapsed() < 10000)
            QThread::msleep(20);
        if (!probe_->HasSelectionOwner("_NET_WM_CM_S0")) {
            failure_ = QStringLiteral("xcompmgr did not take the compositing selection");
            return false;
        }
    }
    // The bus and scale go only to the program: the window manager and compositor already received
    // their copy of the environment without them.
    if (!options_.sessionBus.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), options_.sessionBus);
    if (!options_.scale.isEmpty())
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), options_.scale);
    program_.setProcessEnvironment(environment);
    program_.start(QStringLiteral(TUVRALIN), options_.arguments);
    if (!program_.waitForStarted(5000)) {
        failure_ = QStringLiteral("the program did not start");
        return false;
    }
    // Generous: a sanitizer build on a loaded machine can take seconds to start.
    window_ = probe_->WaitForWindow(QStringLiteral("Тувралин"), 30000);
    if (!window_) {
        // The program's stderr goes into the reason, so a program that failed before showing its
        // window leaves its own messages there.
        failure_ = QStringLiteral("no window titled Тувралин appeared; stderr: ") +
                   QString::fromUtf8(program_.readAllStandardError());
        return false;
    }
    return true;
}

std::uint32_t ProgramWindow::ClientWindow()
{
    // The first child of the top-level window is taken as the client window; with no child the
    // result is 0.
    const std::vector<std::uint32_t> children = probe_->Children(window_);
    return children.empty() ? 0 : children.front();
}

QRect ProgramWindow::ClientArea(qreal ratio)
{
    const QSize logical = tuvralin::ToQSize(tuvralin::Scene::ClientSize);
    const QRect window = probe_->Geometry(window_);
    // The menu height is found in logical pixels and scaled back. For example, with a logical size
    // of 747 by 527 at ratio 1.5 and a window 852 device pixels high, qRound(568) - 527 = 41, so
    // the area starts qRound(61.5) = 62 pixels down and is 1121 by 791.
    const int menu = qRound(window.height() / ratio) - logical.height();
    return {window.left(), window.top() + qRound(menu * ratio), qRound(logical.width() * ratio),
            qRound(logical.height() * ratio)};
}

long ProgramWindow::ContextSwitches() const { return ContextSwitchesOf(program_.processId()); }

long ProgramWindow::WakeUpsOver(qint64 milliseconds)
{
    // The difference between the counts before and after pumping, over all threads.
    const long before = ContextSwitches();
    Pump(milliseconds);
    return ContextSwitches() - before;
}

void ProgramWindow::Pump(qint64 milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    // Lets events run for at most 5 ms, then sleeps 2 ms, until the time is up, so a fake desktop
    // served by this process keeps answering the program without a busy loop.
    while (waited.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}
