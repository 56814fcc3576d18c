#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

struct xcb_connection_t;

namespace tuvralin {

/// Tells whether a compositing manager runs on a window's screen: the owner of the screen's
/// _NET_WM_CM_Sn selection. The server says so when it starts or stops, and never otherwise, so
/// watching costs nothing while the cartoon runs.
class X11CompositingWatch final : public QAbstractNativeEventFilter {
public:
    X11CompositingWatch(xcb_connection_t* connection, std::uint32_t window);
    ~X11CompositingWatch() override;
    X11CompositingWatch(const X11CompositingWatch&) = delete;
    X11CompositingWatch& operator=(const X11CompositingWatch&) = delete;

    bool Active() const { return active_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t window_;
    std::uint32_t selection_ = 0;
    std::uint8_t firstXFixesEvent_ = 0;
    bool active_ = false;
};

} // namespace tuvralin
