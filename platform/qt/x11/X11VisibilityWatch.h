#pragma once

#include "UnseenWatch.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>

class QWindow;

namespace tuvralin {

/// Tells when the X server says a window is wholly covered by others, so that a window nobody
/// can see costs nothing. Qt does not ask the server for this. Only a server without a
/// compositing manager knows it; under a compositor, on Wayland and offscreen nothing is told.
class X11VisibilityWatch final : public UnseenWatch, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    /// Watches the native window of `window` when the application runs on X11.
    explicit X11VisibilityWatch(QWindow& window, QObject* parent = nullptr);
    ~X11VisibilityWatch() override;
    X11VisibilityWatch(const X11VisibilityWatch&) = delete;
    X11VisibilityWatch& operator=(const X11VisibilityWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t window_ = 0;
};

} // namespace tuvralin
