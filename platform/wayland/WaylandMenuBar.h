#pragma once

#include "PixelBuffer.h"

#include <memory>

class QAction;
class QMenuBar;

namespace tuvralin {

/// `Form1`'s menu bar with its one item "Зарбик", drawn by Qt's own menu bar and style on the
/// offscreen platform, so it looks as the Qt window's does, with the desktop's font, at any
/// device pixel ratio. Pressing the item highlights it, as a menu bar does; nothing else happens.
class WaylandMenuBar {
public:
    explicit WaylandMenuBar(int width);
    ~WaylandMenuBar();
    WaylandMenuBar(const WaylandMenuBar&) = delete;
    WaylandMenuBar& operator=(const WaylandMenuBar&) = delete;

    /// The bar's natural height in logical pixels.
    int NaturalHeight() const;
    /// Draws the bar `height` logical pixels high at `ratio` device pixels per logical one.
    void Draw(int height, double ratio);
    /// The bar as last drawn, in device pixels.
    const PixelBuffer& Pixels() const { return pixels_; }

    /// Whether the item lies under this place, in logical pixels.
    bool ItemContains(double x, double y) const;
    /// Shows the item pressed or not; true if that changed (the bar must be drawn again).
    bool SetPressed(bool pressed);

private:
    std::unique_ptr<QMenuBar> bar_;
    QAction* item_ = nullptr;
    int width_;
    bool pressed_ = false;
    PixelBuffer pixels_;
};

} // namespace tuvralin
