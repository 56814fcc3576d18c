#pragma once

#include "ScenePresenter.h"
#include "UnseenWatch.h"
#include "WaylandGlobals.h"
#include "WaylandProxy.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPoint>
#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tuvralin {

class DeviceFrame;
class WaylandShmBuffer;

/// The Wayland path: the client area is a subsurface of Qt's top-level surface, showing buffers
/// of the program's own in shared memory, in device pixels from the DeviceFrame. Each tick is one
/// commit of a whole frame with the damage of the rectangles that changed, in a buffer the
/// compositor has released, so no picture it shows ever mixes two ticks. Its events (buffer
/// releases, frame callbacks, the preferred scale) go to an event queue of its own, dispatched on
/// the main thread whenever it wakes; no thread is added.
///
/// Qt's top-level surface stops committing once it is drawn, so Qt no longer learns when the
/// compositor stops sending frame callbacks. This path asks for them itself and reports through
/// its FrameWatch() when they stop (the window cannot be seen) and when they come again.
///
/// Where the compositor offers a preferred fractional scale, the frame is drawn at it and the
/// viewport maps it onto the client area's logical size, so each device pixel is the frame's.
class WaylandScenePresenter final : public ScenePresenter {
public:
    using RatioChanged = std::function<void()>;

    /// The path for an application on Wayland whose compositor offers subsurfaces, shared memory
    /// and viewports, on a little-endian machine; otherwise null.
    static std::unique_ptr<WaylandScenePresenter> Create(QWidget& view, DeviceFrame& frame, RatioChanged ratioChanged);
    ~WaylandScenePresenter() override;
    WaylandScenePresenter(const WaylandScenePresenter&) = delete;
    WaylandScenePresenter& operator=(const WaylandScenePresenter&) = delete;

    void Prepare() override;
    void Show(const Region& area) override;
    void Paint(const Region& area) override;
    bool PaintsOnScreen() const override { return true; }
    std::optional<double> OwnRatio() const override;
    UnseenWatch* FrameWatch() override { return &frames_; }

private:
    WaylandScenePresenter(QWidget& view, DeviceFrame& frame, RatioChanged ratioChanged,
                          std::unique_ptr<WaylandGlobals> globals);
    /// Qt's device pixel ratio over the surface's buffer scale: logical to surface coordinates.
    double ToSurface() const;
    /// The ratio the frame is drawn at.
    double Ratio() const;
    /// Puts the subsurface on Qt's current top-level surface; false while there is none.
    bool Attach();
    void Detach();
    /// Device pixel ratio, position and size on the parent surface, as they are now.
    void UpdateGeometry();
    /// Whenever the main thread wakes: runs the queue's events, then acts on them (the window
    /// seen or unseen, a commit put off for want of a released buffer).
    void Pump();
    /// Commits the frame in a released buffer, if there is one.
    void Commit();

    static void FrameDone(void* data, wl_callback* callback, unsigned time);
    static void PreferredScale(void* data, wp_fractional_scale_v1* scale, unsigned scale120);

    QWidget& view_;
    DeviceFrame& frame_;
    UnseenWatch frames_{TickPacing::Unseen::NoFrameCallbacks};
    RatioChanged ratioChanged_;
    std::unique_ptr<WaylandGlobals> globals_;
    QMetaObject::Connection awake_;

    wl_surface* parent_ = nullptr;  // Qt's top-level surface, Qt's own
    WaylandProxy<wl_surface> surface_;
    WaylandProxy<wl_subsurface> subsurface_;
    WaylandProxy<wp_viewport> viewport_;
    WaylandProxy<wp_fractional_scale_v1> fractionalScale_;
    unsigned preferredScale120_ = 0;  // 0 until the compositor says
    bool preferredScaleChanged_ = false;

    std::array<std::unique_ptr<WaylandShmBuffer>, 2> buffers_;
    std::vector<std::unique_ptr<WaylandShmBuffer>> retired_;  // of an old size, until a new one is shown
    Region uncommitted_;  // device pixels changed since the last commit
    QPoint position_{-1, -1};
    QSize destination_;
    bool geometryUncommitted_ = false;

    WaylandProxy<wl_callback> frameCallback_;
    QElapsedTimer frameAsked_;
    bool frameDone_ = false;
};

} // namespace tuvralin
