#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

// Looks at top-level windows of an X server from outside, as a user's desktop would.
class X11Probe {
public:
    explicit X11Probe(const QString& display);
    ~X11Probe();
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    bool Connected() const { return connection_ != nullptr; }
    std::uint32_t Root() const { return root_; }
    /// The first mapped top-level window whose _NET_WM_NAME is `title`, or 0; also inside a
    /// window manager's frame.
    std::uint32_t FindWindow(const QString& title);
    /// Waits up to `milliseconds` for such a window.
    std::uint32_t WaitForWindow(const QString& title, int milliseconds);
    QString Title(std::uint32_t window);
    /// The window's area on the screen, frame excluded.
    QRect Geometry(std::uint32_t window);
    /// The window's frame: its ancestor just below the root (the window itself when unframed).
    std::uint32_t Frame(std::uint32_t window);
    /// The window's child windows, bottom to top.
    std::vector<std::uint32_t> Children(std::uint32_t window);
    /// Whether some client owns the selection `name`.
    bool HasSelectionOwner(const char* name);
    /// The screen's size in pixels.
    QSize ScreenSize();
    /// A property of 8-bit items (STRING ...), as it is stored.
    QByteArray Property8(std::uint32_t window, const char* name);
    /// A property of 32-bit items (CARDINAL, ATOM ...); empty when the window has none.
    std::vector<std::uint32_t> Property32(std::uint32_t window, const char* name);
    /// The names of the atoms in an ATOM property.
    std::vector<QString> AtomNames(std::uint32_t window, const char* name);
    /// What the screen shows in `area` (root coordinates), as RGB32 from a 24-bit screen or RGB16
    /// from a 16-bit one.
    QImage Grab(const QRect& area);
    /// Asks the window to close, as a window manager's close box does (WM_DELETE_WINDOW).
    void RequestClose(std::uint32_t window);
    /// Creates and maps a plain window filled with `colour` over `area`; returns its id.
    std::uint32_t CoverWith(const QRect& area, QRgb colour);
    void Unmap(std::uint32_t window);
    void Map(std::uint32_t window);
    /// Maps a small window of its own and waits up to `milliseconds` for a window manager to
    /// manage it (to give it WM_STATE), then destroys it; whether one did. A window manager
    /// announces itself before its start-up is over, and openbox leaves a window mapped in that
    /// gap unmapped for good; once it has managed one, it manages the next.
    bool AwaitWindowManager(int milliseconds);

private:
    std::uint32_t Atom(const char* name);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t rootDepth_ = 0;
};
