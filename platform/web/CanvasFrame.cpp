/*
 * Keeps an RGBA copy of the device frame for the page, converting only the changed rectangles and
 * collecting them until TakeChanges hands them out.
 */
#include "CanvasFrame.h"

#include <cstring>

namespace tuvralin {

void CanvasFrame::Resize(Size size)
{
    size_ = size;
    // Every byte is zeroed and pending changes are dropped.
    bytes_.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4, 0);
    changes_ = Region();
}

void CanvasFrame::Take(const PixelBuffer& frame, const Region& area)
{
    const Rect bounds{0, 0, size_.width, size_.height};
    for (const Rect& changed : area) {
        // Clipped to both the canvas and the frame, so it never reads or writes outside either
        // when their sizes differ.
        const Rect rect = changed.Intersected(bounds).Intersected(frame.Bounds());
        if (rect.IsEmpty())
            continue;
        for (int y = rect.top; y < rect.Bottom(); ++y) {
            const Pixel* from = frame.Row(y) + rect.left;
            // Byte offset: width 100, row 2, left 5 gives (200 + 5) × 4 = 820.
            std::uint8_t* to = bytes_.data() + (static_cast<std::size_t>(y) * size_.width + rect.left) * 4;
            for (int x = 0; x < rect.width; ++x) {
                // Red and blue change places; in WebAssembly's little-endian memory the word is
                // then the bytes red, green, blue, alpha.
                const Pixel pixel = from[x];
                // Alpha is set to 255 whatever the source holds: 0xff123456 becomes 0xff563412,
                // stored as the bytes 12 34 56 ff.
                const std::uint32_t rgba = 0xff000000u | ((pixel & 0xffu) << 16) | (pixel & 0xff00u) | ((pixel >> 16) & 0xffu);
                std::memcpy(to + static_cast<std::ptrdiff_t>(x) * 4, &rgba, sizeof rgba);
            }
        }
        changes_ += rect;
    }
}

const std::vector<std::int32_t>& CanvasFrame::TakeChanges()
{
    // Reused between calls; the returned vector stays valid until the next call.
    taken_.clear();
    for (const Rect& rect : changes_)
        taken_.insert(taken_.end(), {rect.left, rect.top, rect.width, rect.height});
    changes_ = Region();
    return taken_;
}

} // namespace tuvralin
