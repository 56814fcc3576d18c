#pragma once

#include "PixelBuffer.h"

#include <string_view>

namespace tuvralin {

/// The one drawing a platform does for the scene: the text of `Label1`, with the desktop's own
/// fonts, at whatever resolution the display has. Everything else is the scene's own pixels.
class LabelPainter {
public:
    virtual ~LabelPainter() = default;

    /// Draws `caption` (UTF-8) in black, left-aligned on one line at the top of `Label1`'s box,
    /// clipped to the box and never wrapped, over pixels the scene has filled with the face
    /// colour. The box is `Label1`'s size times `ratio` device pixels with its top-left corner at
    /// (`left`, `top`) in `target`, which may be up to a device pixel outside; the painter draws
    /// nothing outside `target`.
    virtual void DrawLabel(PixelBuffer& target, double left, double top, double ratio, std::string_view caption) = 0;
};

} // namespace tuvralin
