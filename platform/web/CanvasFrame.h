#pragma once

#include "Geometry.h"
#include "PixelBuffer.h"
#include "Region.h"

#include <cstdint>
#include <vector>

namespace tuvralin {

/// The device frame as a canvas takes it: RGBA bytes, row after row, and the rectangles that
/// changed since the page last wrote them to its canvas.
///
/// The scene's pixels are 0xffRRGGBB words; ImageData wants the bytes red, green, blue, alpha.
/// Only the changed rectangles are converted, so a tick costs what it changed.
class CanvasFrame {
public:
    /// A frame of `size` device pixels, all to be written.
    void Resize(Size size);
    Size Extent() const { return size_; }

    /// Converts the pixels of `area` (device pixels) from `frame` and adds it to the changes.
    void Take(const PixelBuffer& frame, const Region& area);

    const std::uint8_t* Bytes() const { return bytes_.data(); }
    /// Whether anything changed since the last TakeChanges().
    bool Changed() const { return !changes_.IsEmpty(); }
    /// The changed rectangles as left, top, width, height, one after the other, for the page to
    /// write; from then on nothing counts as changed.
    const std::vector<std::int32_t>& TakeChanges();
    /// What the last TakeChanges() gave.
    const std::vector<std::int32_t>& Taken() const { return taken_; }

private:
    Size size_;
    std::vector<std::uint8_t> bytes_;
    Region changes_;
    std::vector<std::int32_t> taken_;
};

} // namespace tuvralin
