#pragma once

#include "Geometry.h"
#include "PixelBuffer.h"
#include "Region.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <vector>

namespace tuvralin {

// The scene's pixels and areas as Qt's types, where Qt draws or compares them. The pixel layout
// is Qt's RGB32, so an image over a buffer is a view, not a copy.

/// A QImage over the buffer's pixels: valid while the buffer lives and keeps its size.
inline QImage ImageView(const PixelBuffer& buffer)
{
    return QImage(reinterpret_cast<const uchar*>(buffer.Data()), buffer.Width(), buffer.Height(),
                  static_cast<qsizetype>(buffer.Stride()), QImage::Format_RGB32);
}

/// A writable QImage over the buffer's pixels, for a painter.
inline QImage PaintableView(PixelBuffer& buffer)
{
    return QImage(reinterpret_cast<uchar*>(buffer.Data()), buffer.Width(), buffer.Height(),
                  static_cast<qsizetype>(buffer.Stride()), QImage::Format_RGB32);
}

/// The buffer's pixels in an image of their own.
inline QImage ImageCopy(const PixelBuffer& buffer) { return ImageView(buffer).copy(); }

inline QRect ToQRect(const Rect& rect) { return rect.IsEmpty() ? QRect() : QRect(rect.left, rect.top, rect.width, rect.height); }
inline Rect FromQRect(const QRect& rect) { return rect.isEmpty() ? Rect() : Rect(rect.x(), rect.y(), rect.width(), rect.height()); }
inline QSize ToQSize(const Size& size) { return {size.width, size.height}; }

/// The region's bands are already in the form QRegion keeps, so they are handed over as they are.
inline QRegion ToQRegion(const Region& region)
{
    std::vector<QRect> rects;
    rects.reserve(region.Rects().size());
    for (const Rect& rect : region)
        rects.push_back(ToQRect(rect));
    QRegion result;
    result.setRects(rects.data(), static_cast<int>(rects.size()));
    return result;
}

inline Region FromQRegion(const QRegion& region)
{
    Region result;
    for (const QRect& rect : region)
        result += FromQRect(rect);
    return result;
}

} // namespace tuvralin
