#pragma once

#include "X11Probe.h"
#include "XvfbServer.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

// The real program on a private X server, as a user's desktop runs it: a display, a private
// runtime folder, optionally a window manager and a scale factor. Seen from outside through an
// X11Probe; everything it started ends with it.
class ProgramWindow {
public:
    struct Options {
        QString screen = QStringLiteral("1280x1024x24");  // Xvfb's WIDTHxHEIGHTxDEPTH
        QString scale;                                   // QT_SCALE_FACTOR, none when empty
        bool windowManager = false;                      // openbox around the window
        bool compositor = false;                         // xcompmgr composites the screen
        QStringList serverOptions;                       // more options for Xvfb
        QString sessionBus;                              // DBUS_SESSION_BUS_ADDRESS; none when empty
        bool runtimeDir = true;                          // XDG_RUNTIME_DIR, a private folder; unset if false
        QStringList arguments;
    };

    explicit ProgramWindow(const Options& options);
    ProgramWindow() : ProgramWindow(Options()) {}
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    /// Starts the program and waits for its window; false, with the reason in Failure(), if that
    /// did not happen.
    bool Start();
    const QString& Failure() const { return failure_; }

    X11Probe& Probe() { return *probe_; }
    QProcess& Program() { return program_; }
    qint64 Pid() const { return program_.processId(); }
    /// The top-level window, as the program made it.
    std::uint32_t Window() const { return window_; }
    /// The client area's own native window when the scene goes straight to the server, else 0.
    std::uint32_t ClientWindow();
    /// The client area on the screen in device pixels, below the menu bar, where Qt puts it at
    /// this scale: each logical position and size rounded to device pixels on its own.
    QRect ClientArea(qreal ratio = 1);
    QImage GrabClient(qreal ratio = 1) { return probe_->Grab(ClientArea(ratio)); }
    /// Context switches of all the program's threads so far: its wake-ups.
    long ContextSwitches() const;
    /// Its wake-ups over the next `milliseconds`, all threads, while this process answers its
    /// own events (a fake desktop on a test's bus) meanwhile.
    long WakeUpsOver(qint64 milliseconds);
    /// The private runtime folder, which exists before Start().
    QString RuntimeDir() const { return runtime_.path(); }

    /// Waits, answering this process's own events meanwhile.
    static void Pump(qint64 milliseconds);

private:
    XvfbServer xvfb_;
    QTemporaryDir runtime_;
    std::unique_ptr<X11Probe> probe_;
    QProcess windowManager_;
    QProcess compositor_;
    QProcess program_;
    Options options_;
    std::uint32_t window_ = 0;
    QString failure_;
};
