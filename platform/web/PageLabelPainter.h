#pragma once

#include "LabelPainter.h"

namespace tuvralin {

/// `Label1` in the page: the browser draws its text with its own fonts, over the canvas and last
/// of all (CanvasFrame says when). So the scene's pixels keep the label's box in the face colour
/// alone, and every other pixel of the frame stays the scene's own.
class PageLabelPainter final : public LabelPainter {
public:
    void DrawLabel(PixelBuffer& target, double left, double top, double ratio, std::string_view caption) override;
};

} // namespace tuvralin
