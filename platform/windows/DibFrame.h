#pragma once

#include "PixelBuffer.h"
#include "Region.h"
#include "Win32Handles.h"

namespace tuvralin {

/// The client area's pixels in a 32-bit DIB section: a copy of the scene's device frame, from
/// which one BitBlt a tick shows what changed, so the screen only ever gets whole ticks.
class DibFrame {
public:
    DibFrame();
    ~DibFrame();
    DibFrame(const DibFrame&) = delete;
    DibFrame& operator=(const DibFrame&) = delete;

    /// A new size, all pixels from `frame`.
    void Reset(const PixelBuffer& frame);
    /// Copies `area` (device pixels) from `frame`, which has this DIB's size.
    void Update(const PixelBuffer& frame, const Region& area);
    /// Shows the smallest rectangle holding `area` on `dc`, at the client area's origin, in one
    /// BitBlt: what lies around `area` in that rectangle is unchanged, so it shows one tick whole.
    bool Present(HDC dc, const Region& area) const;

    Size Extent() const { return size_; }

private:
    Pixel* Row(int y) const { return static_cast<Pixel*>(bits_) + static_cast<std::ptrdiff_t>(y) * size_.width; }

    MemoryDc dc_;
    BitmapHandle bitmap_;
    HGDIOBJ initialBitmap_ = nullptr;
    void* bits_ = nullptr;
    Size size_;
};

} // namespace tuvralin
