// Every addition and subtraction on the animation's 16-bit fields is checked: a silent
// wrap-around would teleport the walker instead of reporting the fault.

#include "CheckedInt16.h"

#include <gtest/gtest.h>

namespace {

using tuvralin::CheckedInt16;
using tuvralin::OverflowError;

struct Case {
    std::int16_t left;
    char op;
    std::int16_t right;
    int expected;  // the result, or 0x10000 where the operation must overflow
};

constexpr int Overflows = 0x10000;

TEST(CheckedInt16Test, AdditionAndSubtractionStayInRangeOrRaise)
{
    const Case cases[] = {
        {32766, '+', 1, 32767},     {32767, '+', 1, Overflows},    {32767, '+', 32767, Overflows},
        {-32768, '-', 1, Overflows}, {-32767, '-', 1, -32768},     {-32768, '+', 32767, -1},
        {100, '-', 200, -100},       {-34, '+', 104, 70},          {0, '-', -32768, Overflows},
        {-1, '-', 32767, -32768},    {-32768, '+', -1, Overflows}, {8700, '-', 120, 8580},
    };
    for (const Case& c : cases) {
        CheckedInt16 value(c.left);
        auto apply = [&] { c.op == '+' ? value += c.right : value -= c.right; };
        if (c.expected == Overflows) {
            EXPECT_THROW(apply(), OverflowError) << c.left << c.op << c.right;
            EXPECT_EQ(value, c.left) << "a failed operation must leave the value as it was";
        } else {
            apply();
            EXPECT_EQ(value, c.expected) << c.left << c.op << c.right;
        }
    }
}

} // namespace
