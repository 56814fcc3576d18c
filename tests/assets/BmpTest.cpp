// The pictures are decoded at start-up from bytes built into the program. A damaged or foreign
// bitmap must be refused with a reason, never read past its end: each case below is a real file
// cut or altered one way.

#include "Bmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tuvralin {
namespace {

void Put32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 3 x 2 bitmap, bottom row first: blue, green, red / white, black, gray, each row padded.
std::vector<std::uint8_t> SmallBitmap()
{
    std::vector<std::uint8_t> file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 10, 54);
    Put32(file, 14, 40);
    Put32(file, 18, 3);
    Put32(file, 22, 2);
    file[26] = 1;
    file[28] = 24;
    const std::uint8_t rows[2][12] = {
        {0xff, 0xff, 0xff, 0, 0, 0, 0x80, 0x80, 0x80, 0, 0, 0},  // bottom: white, black, gray
        {0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0},          // top: blue, green, red
    };
    for (const auto& row : rows)
        file.insert(file.end(), std::begin(row), std::end(row));
    Put32(file, 2, static_cast<std::uint32_t>(file.size()));
    return file;
}

TEST(BmpTest, DecodesBottomUpRowsOfBlueGreenRed)
{
    const PixelBuffer pixels = DecodeBmp(SmallBitmap());
    ASSERT_EQ(pixels.Extent(), Size(3, 2));
    EXPECT_EQ(pixels.At(0, 0), Rgb(0, 0, 255));
    EXPECT_EQ(pixels.At(1, 0), Rgb(0, 255, 0));
    EXPECT_EQ(pixels.At(2, 0), Rgb(255, 0, 0));
    EXPECT_EQ(pixels.At(0, 1), Rgb(255, 255, 255));
    EXPECT_EQ(pixels.At(1, 1), Rgb(0, 0, 0));
    EXPECT_EQ(pixels.At(2, 1), Rgb(128, 128, 128));
}

TEST(BmpTest, TopDownRowsComeInTheirOwnOrder)
{
    auto file = SmallBitmap();
    Put32(file, 22, static_cast<std::uint32_t>(-2));
    const PixelBuffer pixels = DecodeBmp(file);
    EXPECT_EQ(pixels.At(0, 0), Rgb(255, 255, 255));
    EXPECT_EQ(pixels.At(2, 1), Rgb(255, 0, 0));
}

TEST(BmpTest, DamagedOrForeignBitmapsAreRefusedWithAReason)
{
    const struct {
        const char* why;
        void (*damage)(std::vector<std::uint8_t>&);
        const char* says;
    } cases[] = {
        {"cut inside the headers", [](auto& f) { f.resize(40); }, "shorter than its headers"},
        {"cut inside the pixels", [](auto& f) { f.resize(f.size() - 1); }, "cut short"},
        {"not BM", [](auto& f) { f[0] = 'P'; }, "BM"},
        {"32 bits per pixel", [](auto& f) { f[28] = 32; }, "32 bits per pixel"},
        {"compressed", [](auto& f) { f[30] = 1; }, "compressed"},
        {"two planes", [](auto& f) { f[26] = 2; }, "planes"},
        {"no width", [](auto& f) { Put32(f, 18, 0); }, "size"},
        {"a huge height", [](auto& f) { Put32(f, 22, 0x7fffffff); }, "size"},
        {"pixels beyond the end", [](auto& f) { Put32(f, 10, 0xfffffff0); }, "cut short"},
        {"pixels inside the headers", [](auto& f) { Put32(f, 10, 20); }, "cut short"},
    };
    for (const auto& c : cases) {
        auto file = SmallBitmap();
        c.damage(file);
        try {
            DecodeBmp(file);
            ADD_FAILURE() << c.why << ": accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << c.why << ": " << error.what();
        }
    }
}

} // namespace
} // namespace tuvralin
