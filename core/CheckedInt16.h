#pragma once

#include <cstdint>
#include <stdexcept>

namespace tuvralin {

/// Raised when 16-bit arithmetic leaves -32768 ... 32767. Nothing in the core catches it.
class OverflowError : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

/// A signed 16-bit integer whose additions and subtractions are all overflow-checked.
class CheckedInt16 {
public:
    constexpr CheckedInt16() = default;
    constexpr CheckedInt16(std::int16_t value) : value_(value) {}

    constexpr std::int16_t Value() const { return value_; }
    constexpr operator std::int16_t() const { return value_; }

    constexpr CheckedInt16 operator+(CheckedInt16 other) const { return Checked(int{value_} + other.value_); }
    constexpr CheckedInt16 operator-(CheckedInt16 other) const { return Checked(int{value_} - other.value_); }
    constexpr CheckedInt16& operator+=(CheckedInt16 other) { return *this = *this + other; }
    constexpr CheckedInt16& operator-=(CheckedInt16 other) { return *this = *this - other; }

private:
    static constexpr CheckedInt16 Checked(int wide)
    {
        if (wide < INT16_MIN || wide > INT16_MAX)
            throw OverflowError("16-bit overflow");
        return CheckedInt16(static_cast<std::int16_t>(wide));
    }

    std::int16_t value_ = 0;
};

} // namespace tuvralin
