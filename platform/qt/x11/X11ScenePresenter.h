#pragma once

#include "Geometry.h"
#include "ScenePresenter.h"

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;
struct xcb_connection_t;
struct xcb_rectangle_t;

namespace tuvralin {

class DeviceFrame;
class X11CompositingWatch;
class X11SharedMemoryRing;

/// The X11 path: the view is a native window of its own, and its pixels go to the X server on
/// Qt's own connection, bypassing the backing store and its round trip per paint. No reply is
/// waited for and no thread is added.
///
/// The server keeps the whole frame in a pixmap of the client area's size. A change is composed
/// there first, then reaches the window in one copy, so that nothing ever shows half of one tick
/// and half of the next: not the screen, a compositor or a screenshot. The pixmap is also the
/// window's background, so an area the desktop uncovers shows the last frame at once. Under a
/// compositing manager every copy is of the whole frame: a compositor repaints only what it was
/// told changed, from what the window holds when it gets to it, which may be the next tick
/// already; told the whole window, it always shows one whole tick. Pixels go
/// into the pixmap through memory shared with the server where it offers that, else as image
/// requests (a remote display).
///
/// Only for a server whose pixels are 32-bit little-endian words of 8-bit red, green and blue,
/// the surface's own layout; Supported() says whether this one is.
class X11ScenePresenter final : public ScenePresenter {
public:
    /// Whether the application runs on X11 with a pixel format this path can send as it is.
    static bool Supported();

    X11ScenePresenter(QWidget& view, DeviceFrame& frame);
    ~X11ScenePresenter() override;
    X11ScenePresenter(const X11ScenePresenter&) = delete;
    X11ScenePresenter& operator=(const X11ScenePresenter&) = delete;

    void Prepare() override;
    void Show(const Region& area) override;
    void Paint(const Region& area) override;
    bool PaintsOnScreen() const override { return true; }

private:
    bool Connect();
    /// A pixmap of the frame's size holding the whole frame, as the window's background; made
    /// again when the frame's size changes. Returns whether it was made now.
    bool MakeBackPixmap();
    /// Puts the device pixels of `device` into the back pixmap.
    void Compose(const Region& device);
    void Put(const Rect& rect);
    /// One request: the back pixmap's `device` area to the window.
    void CopyToWindow(const Region& device);
    void Present(const Region& area, bool surfaceChanged);
    void Release();

    QWidget& view_;
    DeviceFrame& frame_;
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t window_ = 0;
    std::uint32_t putGc_ = 0;
    std::uint32_t copyGc_ = 0;  // clipped to each copy's area
    std::uint32_t back_ = 0;
    Size backSize_;
    std::uint32_t rowsPerRequestBytes_ = 0;
    std::unique_ptr<X11SharedMemoryRing> ring_;
    std::unique_ptr<X11CompositingWatch> compositing_;
    std::vector<std::uint32_t> rows_;  // a rectangle's rows, packed for one request
    std::vector<xcb_rectangle_t> clip_;  // the area of the current copy
};

} // namespace tuvralin
