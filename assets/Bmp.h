#pragma once

#include "PixelBuffer.h"

#include <cstdint>
#include <span>

namespace tuvralin {

/// The pixels of a Windows bitmap file of 24 bits per pixel without compression, rows stored
/// bottom-up or top-down, each padded to 4 bytes: the format of the scene's pictures. Anything
/// else, or a file cut short, throws std::runtime_error saying what is wrong.
PixelBuffer DecodeBmp(std::span<const std::uint8_t> file);

} // namespace tuvralin
