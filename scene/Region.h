#pragma once

#include "Geometry.h"

#include <vector>

namespace tuvralin {

/// A set of pixels made of rectangles: what a repaint covers, what a flush sends.
///
/// Kept in one canonical form, as X11 and Qt keep theirs: bands from top to bottom, each band a
/// run of rows holding the same disjoint rectangles from left to right, with touching rectangles
/// merged and no two neighbouring bands alike. So two regions of the same pixels have the same
/// rectangles, and a region never holds more of them than its shape needs.
class Region {
public:
    Region() = default;
    Region(const Rect& rect);  // NOLINT(google-explicit-constructor): a rectangle is a region

    bool IsEmpty() const { return rects_.empty(); }
    /// The smallest rectangle holding every pixel; empty for an empty region.
    Rect Bounds() const;
    /// The pixels it holds.
    long long Area() const;
    /// The rectangles, in bands from top to bottom and left to right within a band.
    const std::vector<Rect>& Rects() const { return rects_; }
    std::vector<Rect>::const_iterator begin() const { return rects_.begin(); }
    std::vector<Rect>::const_iterator end() const { return rects_.end(); }

    bool Contains(int x, int y) const;
    bool Intersects(const Rect& rect) const;
    bool Intersects(const Region& other) const;

    Region United(const Region& other) const;
    Region Subtracted(const Region& other) const;
    Region Intersected(const Region& other) const;
    Region Translated(int dx, int dy) const;

    Region& operator+=(const Region& other) { return *this = United(other); }
    Region& operator-=(const Region& other) { return *this = Subtracted(other); }
    Region& operator&=(const Region& other) { return *this = Intersected(other); }
    friend Region operator+(const Region& a, const Region& b) { return a.United(b); }
    friend Region operator-(const Region& a, const Region& b) { return a.Subtracted(b); }
    friend Region operator&(const Region& a, const Region& b) { return a.Intersected(b); }
    friend bool operator==(const Region& a, const Region& b) { return a.rects_ == b.rects_; }

private:
    enum class Operation { Union, Subtraction, Intersection };
    static Region Combine(const Region& a, const Region& b, Operation operation);
    /// `rect` less `hole`, which overlaps it.
    static Region RectMinusRect(const Rect& rect, const Rect& hole);

    std::vector<Rect> rects_;
};

} // namespace tuvralin
