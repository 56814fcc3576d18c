#pragma once

// The program's icon at each size that the hicolor theme gets.

#include <QImage>

#include <vector>

// The sizes drawn, in pixels: 16, 22, 24, 32, 48, 64, 128 and 256.
const std::vector<int>& IconSizes();

// The icon of `size` × `size` pixels; a null image for a size not in IconSizes().
QImage DrawIcon(int size);
