#pragma once

#include "LabelPainter.h"
#include "Win32Handles.h"

namespace tuvralin {

/// `Label1`'s text with GDI, as a Windows desktop draws a label: "MS Sans Serif" 13.5 pt bold in
/// the Cyrillic character set, at the device's resolution; where that face is missing, Windows'
/// font mapper gives a sans serif with Cyrillic letters.
class GdiLabelPainter final : public LabelPainter {
public:
    GdiLabelPainter();
    ~GdiLabelPainter() override;
    GdiLabelPainter(const GdiLabelPainter&) = delete;
    GdiLabelPainter& operator=(const GdiLabelPainter&) = delete;

    void DrawLabel(PixelBuffer& target, double left, double top, double ratio, std::string_view caption) override;

    /// The font for a device pixel ratio, made once per ratio.
    HFONT Font(double ratio);

private:
    /// A 32-bit top-down DIB section of at least this size, selected into dc_.
    void EnsureCanvas(Size size);

    MemoryDc dc_;
    FontHandle font_;
    double fontRatio_ = 0;
    BitmapHandle canvas_;
    Size canvasSize_;
    void* canvasBits_ = nullptr;
    HGDIOBJ initialBitmap_ = nullptr;
};

} // namespace tuvralin
