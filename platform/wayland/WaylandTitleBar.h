#pragma once

#include "PixelBuffer.h"

#include <QIcon>

class QStyleOptionTitleBar;

namespace tuvralin {

/// `Form1`'s title bar where the compositor draws none (Weston, Mutter, cage): the caption
/// "Тувралин", the program's icon and the minimise and close buttons, drawn by Qt's style on the
/// offscreen platform as its title bars are, in the window's own surface. The window has a fixed
/// size, so there is no maximise button.
class WaylandTitleBar {
public:
    /// What lies under a place on the bar.
    enum class Part { None, Caption, Minimise, Close };

    WaylandTitleBar(int width, QIcon icon);

    /// The bar's natural height in logical pixels.
    int NaturalHeight() const;
    /// Draws the bar `height` logical pixels high at `ratio` device pixels per logical one.
    void Draw(int height, double ratio);
    /// The bar as last drawn, in device pixels.
    const PixelBuffer& Pixels() const { return pixels_; }

    Part At(double x, double y) const;
    /// The window is the active one, or not: drawn so. True if that changed.
    bool SetActive(bool active);
    /// The button held down, or Part::None; drawn sunken. True if that changed.
    bool SetPressed(Part pressed);
    Part Pressed() const { return pressed_; }

private:
    void Prepare(QStyleOptionTitleBar& option) const;

    int width_;
    int height_ = 0;
    QIcon icon_;
    bool active_ = false;
    Part pressed_ = Part::None;
    PixelBuffer pixels_;
};

} // namespace tuvralin
