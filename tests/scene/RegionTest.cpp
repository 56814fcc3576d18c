// Regions carry every repaint and flush: a pixel lost in a union or kept by a subtraction is a
// stale spot on the screen. Each operation is checked against a plain set of pixels, on random
// rectangles as well as the shapes the scene makes, and the canonical form is checked too, since
// the Qt front end hands the rectangles to QRegion as they are.

#include "Region.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace tuvralin {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels PixelsOf(const Region& region)
{
    Pixels pixels;
    for (const Rect& rect : region)
        for (int y = rect.top; y < rect.Bottom(); ++y)
            for (int x = rect.left; x < rect.End(); ++x)
                EXPECT_TRUE(pixels.emplace(x, y).second) << "rectangles overlap at (" << x << ", " << y << ")";
    return pixels;
}

Pixels PixelsOf(const std::vector<Rect>& rects)
{
    Pixels pixels;
    for (const Rect& rect : rects)
        for (int y = rect.top; y < rect.Bottom(); ++y)
            for (int x = rect.left; x < rect.End(); ++x)
                pixels.emplace(x, y);
    return pixels;
}

// Bands top to bottom, rectangles left to right within a band, one height per band, no two
// rectangles touching side by side.
void ExpectCanonical(const Region& region)
{
    const auto& rects = region.Rects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        ASSERT_FALSE(rects[i].IsEmpty());
        if (i == 0)
            continue;
        const Rect& a = rects[i - 1];
        const Rect& b = rects[i];
        if (a.top == b.top) {
            EXPECT_EQ(a.height, b.height) << "one band, one height";
            EXPECT_LT(a.End(), b.left) << "sorted and not touching";
        } else {
            EXPECT_GE(b.top, a.Bottom()) << "bands do not overlap";
        }
    }
}

TEST(RegionTest, OperationsMatchSetsOfPixels)
{
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> place(0, 40);
    std::uniform_int_distribution<int> extent(0, 15);
    std::uniform_int_distribution<int> count(0, 6);
    for (int round = 0; round < 300; ++round) {
        std::vector<Rect> as(static_cast<std::size_t>(count(random)));
        std::vector<Rect> bs(static_cast<std::size_t>(count(random)));
        for (auto* rects : {&as, &bs})
            for (Rect& rect : *rects)
                rect = Rect(place(random), place(random), extent(random), extent(random));
        Region a;
        Region b;
        for (const Rect& rect : as)
            a += rect;
        for (const Rect& rect : bs)
            b += rect;
        const Pixels pa = PixelsOf(as);
        const Pixels pb = PixelsOf(bs);
        ASSERT_EQ(PixelsOf(a), pa) << "round " << round;

        Pixels united = pa;
        united.insert(pb.begin(), pb.end());
        Pixels subtracted;
        Pixels intersected;
        for (const auto& pixel : pa)
            (pb.contains(pixel) ? intersected : subtracted).insert(pixel);

        for (const auto& [result, expected, name] : {std::tuple{a + b, united, "union"},
                                                     std::tuple{a - b, subtracted, "subtraction"},
                                                     std::tuple{a & b, intersected, "intersection"}}) {
            EXPECT_EQ(PixelsOf(result), expected) << name << ", round " << round;
            ExpectCanonical(result);
            EXPECT_EQ(result.Area(), static_cast<long long>(expected.size())) << name;
        }
        EXPECT_EQ(a.Intersects(b), !intersected.empty()) << "round " << round;
    }
}

TEST(RegionTest, TheSamePixelsGiveTheSameRectangles)
{
    // An L built two ways, and a square built from four quarters.
    const Region l1 = Region(Rect(0, 0, 10, 4)) + Rect(0, 4, 4, 6);
    const Region l2 = Region(Rect(0, 0, 4, 10)) + Rect(4, 0, 6, 4);
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(l1.Rects().size(), 2u);
    const Region square = Region(Rect(0, 0, 5, 5)) + Rect(5, 0, 5, 5) + Rect(0, 5, 5, 5) + Rect(5, 5, 5, 5);
    ASSERT_EQ(square.Rects().size(), 1u);
    EXPECT_EQ(square.Rects().front(), Rect(0, 0, 10, 10));
    EXPECT_EQ(square - Rect(0, 0, 10, 10), Region());
}

TEST(RegionTest, EmptyRectanglesAddNothing)
{
    const struct {
        Rect rect;
        const char* why;
    } cases[] = {
        {Rect(5, 5, 0, 10), "no width"},
        {Rect(5, 5, 10, 0), "no height"},
        {Rect(5, 5, -3, 10), "negative width"},
        {Rect(), "default"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Region(c.rect).IsEmpty()) << c.why;
        EXPECT_EQ(Region(Rect(0, 0, 3, 3)) + c.rect, Region(Rect(0, 0, 3, 3))) << c.why;
        EXPECT_FALSE(Region(Rect(0, 0, 30, 30)).Intersects(c.rect)) << c.why;
    }
}

TEST(RegionTest, BoundsAndTranslationFollowThePixels)
{
    const Region region = Region(Rect(2, 3, 4, 5)) + Rect(20, -7, 1, 1);
    EXPECT_EQ(region.Bounds(), Rect(2, -7, 19, 15));
    const Region moved = region.Translated(-2, 7);
    EXPECT_EQ(moved.Bounds(), Rect(0, 0, 19, 15));
    EXPECT_TRUE(moved.Contains(18, 0));
    EXPECT_FALSE(moved.Contains(17, 0));
    EXPECT_EQ(Region().Bounds(), Rect());
}

} // namespace
} // namespace tuvralin
