#pragma once

#include <QImage>
#include <QRect>

// Whether some `block` x `block` square of `image` inside `area`, aligned to the area's corner,
// holds more than one colour: detail finer than a scene pixel enlarged `block` times.
inline bool HasDetailFinerThanBlocks(const QImage& image, const QRect& area, int block)
{
    for (int y = area.top(); y + block - 1 <= area.bottom(); y += block)
        for (int x = area.left(); x + block - 1 <= area.right(); x += block)
            for (int dy = 0; dy < block; ++dy)
                for (int dx = 0; dx < block; ++dx)
                    if (image.pixel(x + dx, y + dy) != image.pixel(x, y))
                        return true;
    return false;
}
