#include "Region.h"

#include <algorithm>
#include <utility>

namespace tuvralin {

namespace {

// A band's rectangles as column spans [begin, end).
using Spans = std::vector<std::pair<int, int>>;

// The spans of the band of `rects` that covers row `y`, starting the search at `next` (rects are
// banded, and rows are asked for in increasing order); empty where no band covers it.
void SpansAt(const std::vector<Rect>& rects, std::size_t& next, int y, Spans& spans)
{
    spans.clear();
    while (next < rects.size() && rects[next].Bottom() <= y)
        ++next;
    for (std::size_t i = next; i < rects.size() && rects[i].top <= y && rects[i].top == rects[next].top; ++i)
        spans.emplace_back(rects[i].left, rects[i].End());
}

template <typename Keep>
void CombineSpans(const Spans& a, const Spans& b, Keep keep, Spans& out)
{
    out.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    bool inA = false;
    bool inB = false;
    int x = 0;
    int openedAt = 0;
    bool open = false;
    // Walk every span edge of both in order; after each, the point is inside or outside each.
    while (i < 2 * a.size() || j < 2 * b.size()) {
        const int xa = i < 2 * a.size() ? (i % 2 == 0 ? a[i / 2].first : a[i / 2].second) : 0;
        const int xb = j < 2 * b.size() ? (j % 2 == 0 ? b[j / 2].first : b[j / 2].second) : 0;
        const bool takeA = j >= 2 * b.size() || (i < 2 * a.size() && xa <= xb);
        x = takeA ? xa : xb;
        // All edges at the same column count together.
        while (i < 2 * a.size() && (i % 2 == 0 ? a[i / 2].first : a[i / 2].second) == x) {
            inA = i % 2 == 0;
            ++i;
        }
        while (j < 2 * b.size() && (j % 2 == 0 ? b[j / 2].first : b[j / 2].second) == x) {
            inB = j % 2 == 0;
            ++j;
        }
        const bool inside = keep(inA, inB);
        if (inside && !open) {
            open = true;
            openedAt = x;
        } else if (!inside && open) {
            open = false;
            out.emplace_back(openedAt, x);
        }
    }
}

} // namespace

Region::Region(const Rect& rect)
{
    if (!rect.IsEmpty())
        rects_.push_back(rect);
}

Rect Region::Bounds() const
{
    Rect bounds;
    for (const Rect& rect : rects_)
        bounds = bounds.United(rect);
    return bounds;
}

long long Region::Area() const
{
    long long area = 0;
    for (const Rect& rect : rects_)
        area += rect.Area();
    return area;
}

bool Region::Contains(int x, int y) const
{
    return std::any_of(rects_.begin(), rects_.end(), [x, y](const Rect& rect) { return rect.Contains(x, y); });
}

bool Region::Intersects(const Rect& rect) const
{
    return std::any_of(rects_.begin(), rects_.end(), [&rect](const Rect& own) { return own.Intersects(rect); });
}

bool Region::Intersects(const Region& other) const
{
    return std::any_of(other.rects_.begin(), other.rects_.end(), [this](const Rect& rect) { return Intersects(rect); });
}

Region Region::United(const Region& other) const
{
    if (other.IsEmpty())
        return *this;
    if (IsEmpty())
        return other;
    return Combine(*this, other, Operation::Union);
}

Region Region::Subtracted(const Region& other) const
{
    if (IsEmpty() || other.IsEmpty() || !Bounds().Intersects(other.Bounds()))
        return *this;
    return Combine(*this, other, Operation::Subtraction);
}

Region Region::Intersected(const Region& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return {};
    if (rects_.size() == 1 && other.rects_.size() == 1)
        return Region(rects_.front().Intersected(other.rects_.front()));
    return Combine(*this, other, Operation::Intersection);
}

Region Region::Translated(int dx, int dy) const
{
    Region moved = *this;
    for (Rect& rect : moved.rects_)
        rect = rect.Translated(dx, dy);
    return moved;
}

Region Region::Combine(const Region& a, const Region& b, Operation operation)
{
    // Every row between two neighbouring band edges of either region is alike: combine the two
    // regions' spans there, and merge the result into the band above where it is the same.
    std::vector<int> rows;
    rows.reserve(2 * (a.rects_.size() + b.rects_.size()));
    for (const Region* region : {&a, &b})
        for (const Rect& rect : region->rects_) {
            rows.push_back(rect.top);
            rows.push_back(rect.Bottom());
        }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    const auto keep = [operation](bool inA, bool inB) {
        switch (operation) {
        case Operation::Union:
            return inA || inB;
        case Operation::Subtraction:
            return inA && !inB;
        case Operation::Intersection:
            return inA && inB;
        }
        return false;
    };

    Region result;
    Spans spansA;
    Spans spansB;
    Spans spans;
    Spans above;
    std::size_t nextA = 0;
    std::size_t nextB = 0;
    int aboveBottom = 0;
    std::size_t aboveFirst = 0;  // where the band above starts in result.rects_
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        const int top = rows[r];
        const int bottom = rows[r + 1];
        SpansAt(a.rects_, nextA, top, spansA);
        SpansAt(b.rects_, nextB, top, spansB);
        CombineSpans(spansA, spansB, keep, spans);
        if (spans.empty())
            continue;
        if (aboveBottom == top && spans == above && !result.rects_.empty()) {
            for (std::size_t i = aboveFirst; i < result.rects_.size(); ++i)
                result.rects_[i].height = bottom - result.rects_[i].top;
        } else {
            aboveFirst = result.rects_.size();
            for (const auto& [begin, end] : spans)
                result.rects_.emplace_back(begin, top, end - begin, bottom - top);
            above = spans;
        }
        aboveBottom = bottom;
    }
    return result;
}

} // namespace tuvralin
