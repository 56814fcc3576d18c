/*
 * Checks a bitmap's two headers field by field, then copies each padded row of three-byte pixels
 * into a PixelBuffer. Bottom-up files are flipped so that row 0 is always the top.
 */
#include "Bmp.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tuvralin {

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;

std::uint32_t Little32(std::span<const std::uint8_t> file, std::size_t at)
{
    return static_cast<std::uint32_t>(file[at]) | static_cast<std::uint32_t>(file[at + 1]) << 8 |
           static_cast<std::uint32_t>(file[at + 2]) << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

std::uint16_t Little16(std::span<const std::uint8_t> file, std::size_t at)
{
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

[[noreturn]] void Refuse(const std::string& why) { throw std::runtime_error("not a 24-bit bitmap: " + why); }

} // namespace

PixelBuffer DecodeBmp(std::span<const std::uint8_t> file)
{
    if (file.size() < FileHeaderSize + InfoHeaderSize)
        Refuse("shorter than its headers");
    if (file[0] != 'B' || file[1] != 'M')
        Refuse("no \"BM\" at the start");
    // Where the pixel rows start, counted from the file's first byte.
    const std::uint32_t dataOffset = Little32(file, 10);
    // The information header's own size; larger headers begin with the same fields, so they are
    // read too.
    if (Little32(file, 14) < InfoHeaderSize)
        Refuse("unknown information header");
    // Width and height are signed; a negative height marks rows stored top-down.
    const auto width = static_cast<std::int32_t>(Little32(file, 18));
    const auto height = static_cast<std::int32_t>(Little32(file, 22));
    if (Little16(file, 26) != 1)
        Refuse("planes other than 1");
    if (Little16(file, 28) != 24)
        Refuse(std::to_string(Little16(file, 28)) + " bits per pixel");
    if (Little32(file, 30) != 0)
        Refuse("compressed");
    // The scene's pictures are a few hundred pixels; a size far beyond is a damaged header.
    constexpr std::int32_t Largest = 1 << 14;
    // A height of zero is refused, and so is a width that is not positive.
    if (width <= 0 || width > Largest || height == 0 || height > Largest || height < -Largest)
        Refuse("a size of " + std::to_string(width) + " x " + std::to_string(height));

    const int rows = std::abs(height);
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, stored as 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    // Dividing the remaining bytes by the stride, rather than multiplying rows by it, keeps this
    // check from overflowing.
    if (dataOffset < FileHeaderSize + InfoHeaderSize || dataOffset > file.size() ||
        (file.size() - dataOffset) / stride < static_cast<std::size_t>(rows))
        Refuse("pixel data cut short");

    PixelBuffer pixels(Size{width, rows});
    for (int row = 0; row < rows; ++row) {
        // Positive heights store the bottom row first.
        const int y = height > 0 ? rows - 1 - row : row;
        const std::uint8_t* from = file.data() + dataOffset + static_cast<std::size_t>(row) * stride;
        Pixel* to = pixels.Row(y);
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = Rgb(from[2], from[1], from[0]);
    }
    return pixels;
}

} // namespace tuvralin
