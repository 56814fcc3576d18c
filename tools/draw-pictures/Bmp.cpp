/*
 * Turns a Canvas into the bytes of a 24-bit BMP file: a 14-byte file header, a 40-byte info
 * header, then the pixels bottom row first, each row padded to a multiple of four bytes.
 */
#include "Bmp.h"

#include <cstdint>

namespace pictures {

namespace {

// Writes the low `size` bytes of `value`, least significant first, so a size of 2 keeps only the
// low 16 bits.
void PutLittleEndian(std::vector<unsigned char>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

std::vector<unsigned char> EncodeBmp(const Canvas& canvas)
{
    constexpr std::uint32_t headersSize = 14 + 40;
    const auto width = static_cast<std::uint32_t>(canvas.Width());
    const auto height = static_cast<std::uint32_t>(canvas.Height());
    // Rounds each row up to four bytes: width 5 gives 15 bytes of colour, stored as 16.
    const std::uint32_t rowSize = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelDataSize = rowSize * height;

    std::vector<unsigned char> bytes;
    bytes.reserve(headersSize + pixelDataSize);
    bytes.push_back('B');
    bytes.push_back('M');
    PutLittleEndian(bytes, headersSize + pixelDataSize, 4);
    PutLittleEndian(bytes, 0, 2);
    PutLittleEndian(bytes, 0, 2);
    // With no palette, the pixels start right after the two headers.
    PutLittleEndian(bytes, headersSize, 4);

    PutLittleEndian(bytes, 40, 4);
    PutLittleEndian(bytes, width, 4);
    PutLittleEndian(bytes, height, 4);  // positive: bottom row first
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 24, 2);
    PutLittleEndian(bytes, 0, 4);  // no compression
    PutLittleEndian(bytes, pixelDataSize, 4);
    PutLittleEndian(bytes, 0, 4);  // resolution left unset on purpose: the window shows pixels 1:1
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 0, 4);

    for (int y = canvas.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb rgb = RgbOf(canvas.At(x, y));
            // BMP stores each pixel as blue, green, red.
            bytes.push_back(rgb.blue);
            bytes.push_back(rgb.green);
            bytes.push_back(rgb.red);
        }
        for (std::uint32_t pad = width * 3; pad < rowSize; ++pad)
            bytes.push_back(0);
    }
    return bytes;
}

}  // namespace pictures
