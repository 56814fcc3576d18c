#pragma once

#include <string>
#include <vector>

#include "Raster.h"

namespace pictures {

struct Picture {
    std::string fileName;
    Canvas canvas;
};

// All ten pictures of the cartoon, in a fixed order.
std::vector<Picture> DrawPictures();

}  // namespace pictures
