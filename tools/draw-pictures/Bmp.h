#pragma once

#include <vector>

#include "Raster.h"

namespace pictures {

// A 24-bit uncompressed BMP with zero resolution and no palette, rows bottom-up.
std::vector<unsigned char> EncodeBmp(const Canvas& canvas);

}  // namespace pictures
