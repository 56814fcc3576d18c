#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>

struct xcb_connection_t;

// Looks at top-level windows of an X server from outside, as a user's desktop would.
class X11Probe {
public:
    explicit X11Probe(const QString& display);
    ~X11Probe();
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    bool Connected() const { return connection_ != nullptr; }
    /// The first mapped top-level window whose _NET_WM_NAME is `title`, or 0.
    std::uint32_t FindWindow(const QString& title);
    /// Waits up to `milliseconds` for such a window.
    std::uint32_t WaitForWindow(const QString& title, int milliseconds);
    QString Title(std::uint32_t window);
    /// The window's area on the screen, frame excluded.
    QRect Geometry(std::uint32_t window);
    /// What the screen shows in `area` (root coordinates).
    QImage Grab(const QRect& area);
    /// Asks the window to close, as a window manager's close box does (WM_DELETE_WINDOW).
    void RequestClose(std::uint32_t window);
    /// Creates and maps a plain window filled with `colour` over `area`; returns its id.
    std::uint32_t CoverWith(const QRect& area, QRgb colour);
    void Unmap(std::uint32_t window);
    void Map(std::uint32_t window);

private:
    std::uint32_t Atom(const char* name);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t rootDepth_ = 0;
};
