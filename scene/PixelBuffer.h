#pragma once

#include "Geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tuvralin {

/// One opaque pixel as a 32-bit word 0xffRRGGBB: in a little-endian machine's memory the bytes
/// blue, green, red, 255, which X11, Wayland's XRGB8888 and a Windows DIB take as they are.
using Pixel = std::uint32_t;

constexpr Pixel Rgb(int red, int green, int blue)
{
    return 0xff000000u | (static_cast<Pixel>(red & 0xff) << 16) | (static_cast<Pixel>(green & 0xff) << 8) |
           static_cast<Pixel>(blue & 0xff);
}
constexpr int RedOf(Pixel pixel) { return static_cast<int>((pixel >> 16) & 0xff); }
constexpr int GreenOf(Pixel pixel) { return static_cast<int>((pixel >> 8) & 0xff); }
constexpr int BlueOf(Pixel pixel) { return static_cast<int>(pixel & 0xff); }

/// A rectangle of pixels, row after row with no gaps: a picture, the scene's surface, a frame.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(Size size, Pixel fill = Rgb(0, 0, 0))
        : size_(size.IsEmpty() ? Size{} : size)
        , pixels_(static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height), fill)
    {
    }

    bool IsEmpty() const { return pixels_.empty(); }
    Size Extent() const { return size_; }
    int Width() const { return size_.width; }
    int Height() const { return size_.height; }
    Rect Bounds() const { return {0, 0, size_.width, size_.height}; }
    /// Bytes from one row to the next.
    std::size_t Stride() const { return static_cast<std::size_t>(size_.width) * sizeof(Pixel); }

    Pixel* Row(int y) { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * size_.width; }
    const Pixel* Row(int y) const { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * size_.width; }
    Pixel* Data() { return pixels_.data(); }
    const Pixel* Data() const { return pixels_.data(); }
    Pixel At(int x, int y) const { return Row(y)[x]; }
    void Set(int x, int y, Pixel pixel) { Row(y)[x] = pixel; }

    void Fill(Pixel pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }
    /// Fills the part of `rect` that lies inside.
    void Fill(const Rect& rect, Pixel pixel)
    {
        const Rect inside = rect.Intersected(Bounds());
        for (int y = inside.top; y < inside.Bottom(); ++y)
            std::fill_n(Row(y) + inside.left, inside.width, pixel);
    }
    /// The pixels of `rect`, which must lie inside, as a buffer of their own.
    PixelBuffer Copy(const Rect& rect) const
    {
        PixelBuffer part(rect.Extent());
        for (int y = 0; y < part.Height(); ++y)
            std::copy_n(Row(rect.top + y) + rect.left, part.Width(), part.Row(y));
        return part;
    }

    friend bool operator==(const PixelBuffer&, const PixelBuffer&) = default;

private:
    Size size_;
    std::vector<Pixel> pixels_;
};

} // namespace tuvralin
