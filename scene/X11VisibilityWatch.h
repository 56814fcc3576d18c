#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

class QWindow;

/// Tells when the X server says a window is wholly covered by others, so that a window nobody
/// can see costs nothing. Qt does not ask the server for this. Only a server without a
/// compositing manager knows it; under a compositor, on Wayland and offscreen nothing is told.
class X11VisibilityWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    /// Watches the native window of `window` when the application runs on X11.
    explicit X11VisibilityWatch(QWindow& window, QObject* parent = nullptr);
    ~X11VisibilityWatch() override;
    X11VisibilityWatch(const X11VisibilityWatch&) = delete;
    X11VisibilityWatch& operator=(const X11VisibilityWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    /// Wholly covered, or again partly or wholly in view.
    void obscuredChanged(bool obscured);

private:
    std::uint32_t window_ = 0;
    bool obscured_ = false;
};
