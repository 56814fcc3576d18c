#pragma once

#include "ScenePresenter.h"

#include <cstdint>
#include <vector>

class DeviceFrame;
class QWidget;
struct xcb_connection_t;

/// The X11 path: the view is a native window of its own, and each change goes to the X server
/// as image requests on Qt's own connection, bypassing the backing store and its round trip per
/// paint. No reply is waited for and no thread is added.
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
    void Show(const QRegion& area) override;
    void Paint(const QRegion& area) override;
    bool PaintsOnScreen() const override { return true; }

private:
    bool Connect();
    /// Puts the device pixels of `area`, brought up to date first if the surface changed there.
    void Present(const QRegion& area, bool surfaceChanged);
    void Put(const QRegion& device, std::uint32_t drawable);
    void ShowFirstFrameOnMap();
    void Flush();

    QWidget& view_;
    DeviceFrame& frame_;
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t window_ = 0;
    std::uint32_t gc_ = 0;
    std::uint32_t rowsPerRequestBytes_ = 0;
    bool shownBefore_ = false;
    bool firstFrameBackground_ = false;  // the window's background is still the first frame
    std::vector<std::uint32_t> rows_;  // a rectangle's rows, packed for one request
};
