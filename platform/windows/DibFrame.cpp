/*
 * Keeps a top-down 32-bit DIB section selected into a memory DC: Reset makes one of the frame's
 * size and fills it, Update copies changed rows in after flushing GDI, and Present blits the
 * bounding rectangle of an area to a window's DC.
 */
#include "DibFrame.h"

#include <algorithm>
#include <stdexcept>

namespace tuvralin {

DibFrame::DibFrame()
    : dc_(CreateCompatibleDC(nullptr))
{
    if (!dc_)
        throw std::runtime_error("cannot make a memory device context for the window");
}

DibFrame::~DibFrame()
{
    // Puts the DC's own bitmap back before bitmap_ is destroyed, since a bitmap still selected
    // cannot be deleted.
    if (initialBitmap_)
        SelectObject(dc_.get(), initialBitmap_);
}

void DibFrame::Reset(const PixelBuffer& frame)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = frame.Width();
    info.bmiHeader.biHeight = -frame.Height();  // top-down, as PixelBuffer
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapHandle bitmap(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        throw std::runtime_error("cannot make the window's bitmap");
    const HGDIOBJ previous = SelectObject(dc_.get(), bitmap.get());
    // Only the first object replaced is the DC's own; later ones are earlier DIB sections,
    // released by the move below.
    if (!initialBitmap_)
        initialBitmap_ = previous;
    bitmap_ = std::move(bitmap);
    bits_ = bits;
    size_ = frame.Extent();
    Update(frame, frame.Bounds());
}

void DibFrame::Update(const PixelBuffer& frame, const Region& area)
{
    // GDI may still be reading the bitmap for an earlier BitBlt.
    GdiFlush();
    // Clipping to the DIB's size keeps writes inside the bitmap; each rectangle is copied row by
    // row, width pixels from its left edge.
    for (const Rect& rect : area & Rect({0, 0}, size_)) {
        for (int y = rect.top; y < rect.Bottom(); ++y)
            std::copy_n(frame.Row(y) + rect.left, rect.width, Row(y) + rect.left);
    }
}

bool DibFrame::Present(HDC dc, const Region& area) const
{
    const Rect bounds = area.Bounds().Intersected(Rect({0, 0}, size_));
    if (bounds.IsEmpty())
        return true;
    return BitBlt(dc, bounds.left, bounds.top, bounds.width, bounds.height, dc_.get(), bounds.left, bounds.top, SRCCOPY) != 0;
}

} // namespace tuvralin
