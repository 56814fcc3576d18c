#pragma once

#include <algorithm>

namespace tuvralin {

/// A place in whole pixels.
struct Point {
    int x = 0;
    int y = 0;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

/// A size in whole pixels.
struct Size {
    int width = 0;
    int height = 0;

    constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

/// A rectangle of whole pixels: `left` and `top` are its first column and row, and it holds
/// `width` x `height` pixels. One with no pixels is empty, wherever it lies.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr Rect() = default;
    constexpr Rect(int l, int t, int w, int h) : left(l), top(t), width(w), height(h) {}
    constexpr Rect(Point at, Size size) : left(at.x), top(at.y), width(size.width), height(size.height) {}
    /// The rectangle whose first and last pixels are these.
    static constexpr Rect FromCorners(Point first, Point last)
    {
        return {first.x, first.y, last.x - first.x + 1, last.y - first.y + 1};
    }

    /// One past the last column and row.
    constexpr int End() const { return left + width; }
    constexpr int Bottom() const { return top + height; }
    constexpr Point TopLeft() const { return {left, top}; }
    constexpr Size Extent() const { return {width, height}; }
    constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
    constexpr long long Area() const { return IsEmpty() ? 0 : static_cast<long long>(width) * height; }

    constexpr bool Contains(int x, int y) const { return x >= left && x < End() && y >= top && y < Bottom(); }
    constexpr bool Contains(const Rect& other) const
    {
        return other.IsEmpty() ||
               (!IsEmpty() && other.left >= left && other.End() <= End() && other.top >= top && other.Bottom() <= Bottom());
    }
    constexpr Rect Intersected(const Rect& other) const
    {
        const int l = std::max(left, other.left);
        const int t = std::max(top, other.top);
        const int e = std::min(End(), other.End());
        const int b = std::min(Bottom(), other.Bottom());
        return e > l && b > t ? Rect{l, t, e - l, b - t} : Rect{};
    }
    constexpr bool Intersects(const Rect& other) const { return !Intersected(other).IsEmpty(); }
    /// The smallest rectangle holding both; an empty one adds nothing.
    constexpr Rect United(const Rect& other) const
    {
        if (IsEmpty())
            return other.IsEmpty() ? Rect{} : other;
        if (other.IsEmpty())
            return *this;
        const int l = std::min(left, other.left);
        const int t = std::min(top, other.top);
        return {l, t, std::max(End(), other.End()) - l, std::max(Bottom(), other.Bottom()) - t};
    }
    constexpr Rect Translated(int dx, int dy) const { return {left + dx, top + dy, width, height}; }
    /// Grown by `by` pixels on every side (shrunk where negative).
    constexpr Rect Grown(int by) const { return {left - by, top - by, width + 2 * by, height + 2 * by}; }

    /// The same place and size; an empty rectangle equals only one with the same fields.
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace tuvralin
