#pragma once

#include "Animation.h"
#include "DeviceFrame.h"
#include "QtLabelPainter.h"
#include "Scene.h"
#include "ScreenSaverWatch.h"
#include "TickPacer.h"
#include "UnseenWatch.h"
#include "WaylandMenuBar.h"
#include "WaylandPointer.h"
#include "WaylandTitleBar.h"
#include "WaylandToplevel.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

class QSocketNotifier;

namespace tuvralin {

class WaylandConnection;
class WaylandSurface;

/// The cartoon's window `Form1` on Wayland, the program's own: its title bar (where the compositor
/// draws none), menu bar and client area on one surface of one connection, with `Timer1` driving
/// the animation.
///
/// The connection is read on the main thread alone, without waiting, once per tick; only while
/// nothing ticks (the window not configured yet, or not seen) does the event loop watch it. So
/// the compositor's events (a buffer's release every tick) wake nothing of their own. While the
/// window cannot be seen (frame callbacks stop, the screen saver is on) nothing ticks at all;
/// shown again, the animation first catches up with the ticks that fell due meanwhile.
class WaylandForm1 final : public QObject {
    Q_OBJECT
public:
    static constexpr int TickInterval = TickPacer::TickInterval;  // ms

    /// Opens the window on `connection`, `icon` in its own title bar; null, with one line in
    /// `failure`, where it cannot.
    static std::unique_ptr<WaylandForm1> Open(std::unique_ptr<WaylandConnection> connection, ScenePictures pictures,
                                              const QIcon& icon, std::string& failure);
    ~WaylandForm1() override;

    Scene& SceneElements() { return scene_; }
    TickPacer& Pacer() { return pacer_; }

signals:
    /// The window is done: closed by the user (status 0, no message), or the connection or a
    /// tick failed (status 1 and one line saying why).
    void ended(int status, const QString& message);

private:
    WaylandForm1(ScenePictures pictures, const QIcon& icon, std::unique_ptr<WaylandConnection> connection);
    bool Start(std::string& failure);
    void Load();
    /// Runs `ticks` ticks (whole cycles counted, not run) and commits the frame; false if the
    /// ticks or the connection failed.
    bool RunTicks(std::uint64_t ticks);
    /// Reads the connection and acts on what came, then commits what changed.
    void Pump();
    /// After the events: the window closed, configured, seen or unseen.
    void Settle();
    /// The event loop watches the connection only while nothing ticks.
    void WatchConnection();
    void End(int status, const std::string& message);
    /// A button of the pointer went down or up over the window: the title bar's buttons and the
    /// menu bar's item are pressed and released, the caption moves the window.
    void OnPointer(const WaylandPointer::Press& press);

    std::unique_ptr<WaylandConnection> connection_;
    QtLabelPainter labelPainter_;
    Scene scene_;
    Animation animation_{scene_};
    DeviceFrame frame_{scene_};
    WaylandMenuBar menuBar_{Scene::ClientSize.width};
    WaylandTitleBar titleBar_;
    std::unique_ptr<WaylandSurface> surface_;
    std::unique_ptr<WaylandToplevel> toplevel_;
    std::unique_ptr<WaylandPointer> pointer_;
    std::unique_ptr<QSocketNotifier> notifier_;

    UnseenWatch frames_{TickPacing::Unseen::NoFrameCallbacks};
    ScreenSaverWatch screenSaver_;
    TickPacer pacer_;

    bool shown_ = false;         // the first frame committed
    bool closeAsked_ = false;
    bool settling_ = false;      // a Settle() is queued
    bool ended_ = false;
};

} // namespace tuvralin
