#include "PageLabelPainter.h"

namespace tuvralin {

void PageLabelPainter::DrawLabel(PixelBuffer&, double, double, double, std::string_view)
{
    // The box is already the face colour; the text is the page's to draw.
}

} // namespace tuvralin
