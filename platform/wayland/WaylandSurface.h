#pragma once

#include "Geometry.h"
#include "Region.h"
#include "WaylandProxy.h"

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace tuvralin {

class DeviceFrame;
class WaylandConnection;
class WaylandMenuBar;
class WaylandShmBuffer;
class WaylandTitleBar;
class WaylandToplevel;

/// The window's one surface: the title bar (where the compositor draws none) and the menu bar
/// above the client area, in device pixels, in buffers of the program's own in shared memory. Each commit is one whole frame, in a buffer the compositor
/// has released, with the damage of the device rectangles that changed since the last; so no
/// picture the compositor shows ever mixes two ticks.
///
/// The device pixel ratio is the compositor's preferred fractional scale where it offers one and
/// a viewport, the viewport mapping the buffer onto the window's logical size; otherwise the
/// integer scale of the outputs the window is on, as the buffer's own scale.
///
/// Whether the window can be seen is told by frame callbacks alone: one is asked for with a
/// commit while none is outstanding, at most every FrameProbe (each answer is an event to read,
/// and the compositor's work), and one unanswered for UnseenAfter means that the compositor does
/// not show the window.
class WaylandSurface {
public:
    static constexpr std::chrono::milliseconds UnseenAfter{250};
    static constexpr std::chrono::milliseconds FrameProbe{240};

    /// `titleBar`: shown from the start or not.
    WaylandSurface(WaylandConnection& connection, DeviceFrame& frame, WaylandMenuBar& menuBar, WaylandTitleBar& titleBar,
                   bool withTitleBar);
    ~WaylandSurface();
    WaylandSurface(const WaylandSurface&) = delete;
    WaylandSurface& operator=(const WaylandSurface&) = delete;

    wl_surface* Surface() const { return surface_.get(); }
    /// The window's size in surface coordinates: the title bar, the menu bar and the client area.
    Size LogicalSize() const { return {width_, titleHeight_ + menuHeight_ + clientHeight_}; }
    /// The bars' heights in surface coordinates.
    int TitleHeight() const { return titleHeight_; }
    int MenuHeight() const { return menuHeight_; }
    double Ratio() const { return ratio_; }

    /// Takes the scale the compositor asks for now and whether the title bar is shown: draws
    /// everything again where either changed. Returns whether the window's logical size changed.
    bool Update(bool withTitleBar);
    /// These scene pixels changed on the scene's surface.
    void SceneChanged(const Region& area);
    /// A bar looks different (active or not, pressed or not).
    void TitleBarChanged();
    void MenuBarChanged();

    /// Commits what changed, or the first frame; `toplevel` acknowledges its configure first, and
    /// a configure is acknowledged with a commit also when nothing changed. A commit of changes
    /// waits, changes and all, while the compositor holds every buffer.
    void Commit(WaylandToplevel& toplevel);

    /// Whether a frame callback came since the last call.
    bool TakeFrameDone();
    /// Whether a frame callback has been awaited longer than UnseenAfter.
    bool FrameOverdue() const;
    /// Whether one came that nobody took yet.
    bool FrameDone() const { return frameDone_; }

private:
    double WantedRatio() const;
    /// `natural` grown a little, so that it spans whole device pixels at the ratio.
    int OnDevicePixels(int natural) const;
    void Damage(const Region& device);
    void CopyStale(WaylandShmBuffer& buffer) const;

    static void Enter(void* data, wl_surface* surface, wl_output* output);
    static void Leave(void* data, wl_surface* surface, wl_output* output);
    static void PreferredScale(void* data, wp_fractional_scale_v1* scale, unsigned scale120);
    static void FrameDone(void* data, wl_callback* callback, unsigned time);

    WaylandConnection& connection_;
    DeviceFrame& frame_;
    WaylandMenuBar& menuBar_;
    WaylandTitleBar& titleBar_;
    WaylandProxy<wl_surface> surface_;
    WaylandProxy<wp_viewport> viewport_;
    WaylandProxy<wp_fractional_scale_v1> fractionalScale_;
    std::vector<wl_output*> outputs_;  // those the surface is on, the connection's
    unsigned preferredScale120_ = 0;   // 0 until the compositor says

    double ratio_ = 0;  // 0 until the first Update()
    bool withTitleBar_;
    int width_;
    int clientHeight_;
    int titleHeight_ = 0;
    int menuHeight_ = 0;
    int titleDeviceHeight_ = 0;
    int menuDeviceHeight_ = 0;
    bool geometryUncommitted_ = false;

    std::array<std::unique_ptr<WaylandShmBuffer>, 2> buffers_;
    std::vector<std::unique_ptr<WaylandShmBuffer>> retired_;  // of an old size, until a new one is shown
    Region uncommitted_;  // device pixels changed since the last commit

    WaylandProxy<wl_callback> frameCallback_;
    std::chrono::steady_clock::time_point frameAsked_;
    bool frameDone_ = false;
};

} // namespace tuvralin
