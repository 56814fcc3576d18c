#include "Region.h"

#include <algorithm>
#include <utility>

namespace tuvralin {

namespace {

// The rectangles of one band of a banded list: [first, end).
struct Band {
    const Rect* first = nullptr;
    const Rect* end = nullptr;
};

// Where the band that starts at `first` ends.
std::size_t BandEnd(const std::vector<Rect>& rects, std::size_t first)
{
    std::size_t end = first + 1;
    while (end < rects.size() && rects[end].top == rects[first].top)
        ++end;
    return end;
}

// Calls `emit(begin, end)` for each column span that `keep` takes from the two bands' spans,
// walking every edge of both in order; after each edge a column is inside or outside each band.
template <typename Keep, typename Emit>
void CombineSpans(Band a, Band b, Keep keep, Emit emit)
{
    // Edges of a band in order: left of its first rectangle, its end, left of the next ...
    struct Edges {
        const Rect* rect;
        const Rect* end;
        bool atLeft = true;

        bool Done() const { return rect == end; }
        int X() const { return atLeft ? rect->left : rect->End(); }
        // Steps over one edge; returns whether the column after it is inside.
        bool Step()
        {
            if (atLeft) {
                atLeft = false;
                return true;
            }
            atLeft = true;
            ++rect;
            return false;
        }
    };
    Edges ea{a.first, a.end};
    Edges eb{b.first, b.end};
    bool inA = false;
    bool inB = false;
    bool open = false;
    int openedAt = 0;
    while (!ea.Done() || !eb.Done()) {
        const int x = ea.Done() ? eb.X() : eb.Done() ? ea.X() : std::min(ea.X(), eb.X());
        // All edges at the same column count together.
        while (!ea.Done() && ea.X() == x)
            inA = ea.Step();
        while (!eb.Done() && eb.X() == x)
            inB = eb.Step();
        const bool inside = keep(inA, inB);
        if (inside && !open) {
            open = true;
            openedAt = x;
        } else if (!inside && open) {
            open = false;
            emit(openedAt, x);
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
    // A rectangle already inside adds nothing: a walker that did not move, a shape drawn again.
    if (other.rects_.size() == 1 && std::any_of(rects_.begin(), rects_.end(), [&other](const Rect& own) {
            return own.Contains(other.rects_.front());
        }))
        return *this;
    return Combine(*this, other, Operation::Union);
}

Region Region::Subtracted(const Region& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return *this;
    // Only what overlaps this region takes anything away: most subtractions of the scene (a
    // shape's box less the shapes already drawn) meet none of the other's rectangles, or one.
    const Rect bounds = Bounds();
    Region overlapping;
    for (const Rect& rect : other.rects_)
        if (rect.Intersects(bounds))
            overlapping.rects_.push_back(rect);  // still banded: a subset of the other's bands
    if (overlapping.IsEmpty())
        return *this;
    if (rects_.size() == 1 && overlapping.rects_.size() == 1)
        return RectMinusRect(rects_.front(), overlapping.rects_.front());
    return Combine(*this, overlapping, Operation::Subtraction);
}

Region Region::RectMinusRect(const Rect& rect, const Rect& hole)
{
    // Bands: above the hole, beside it (left and right parts), below it.
    const Rect cut = rect.Intersected(hole);
    Region result;
    result.rects_.reserve(4);
    const auto add = [&result](int left, int top, int width, int height) {
        if (width > 0 && height > 0)
            result.rects_.emplace_back(left, top, width, height);
    };
    add(rect.left, rect.top, rect.width, cut.top - rect.top);
    add(rect.left, cut.top, cut.left - rect.left, cut.height);
    add(cut.End(), cut.top, rect.End() - cut.End(), cut.height);
    add(rect.left, cut.Bottom(), rect.width, rect.Bottom() - cut.Bottom());
    return result;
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
    const std::vector<Rect>& ra = a.rects_;
    const std::vector<Rect>& rb = b.rects_;

    // Every row between two neighbouring band edges of either region is alike: the two regions'
    // spans there are combined once for all those rows, and the result merged into the band above
    // where it is the same. No allocation but the result's.
    Region result;
    result.rects_.reserve(ra.size() + rb.size() + 2);
    std::size_t ia = 0;  // the band of a at or after row y
    std::size_t ib = 0;
    std::size_t aboveFirst = 0;  // where the result's last band starts
    int aboveBottom = 0;
    bool haveAbove = false;
    int y = std::min(ra.empty() ? rb.front().top : ra.front().top, rb.empty() ? ra.front().top : rb.front().top);
    for (;;) {
        while (ia < ra.size() && ra[ia].Bottom() <= y)
            ia = BandEnd(ra, ia);
        while (ib < rb.size() && rb[ib].Bottom() <= y)
            ib = BandEnd(rb, ib);
        if (ia >= ra.size() && ib >= rb.size())
            break;
        // The band covering row y, if any, and the next row where either region changes.
        Band bandA;
        Band bandB;
        int next = y;
        bool haveNext = false;
        const auto look = [y, &next, &haveNext](const std::vector<Rect>& rects, std::size_t i, Band& band) {
            if (i >= rects.size())
                return;
            int edge = rects[i].top;
            if (edge <= y) {
                band = {rects.data() + i, rects.data() + BandEnd(rects, i)};
                edge = rects[i].Bottom();
            }
            next = haveNext ? std::min(next, edge) : edge;
            haveNext = true;
        };
        look(ra, ia, bandA);
        look(rb, ib, bandB);

        const std::size_t bandFirst = result.rects_.size();
        CombineSpans(bandA, bandB, keep, [&result, y, next](int begin, int end) {
            result.rects_.emplace_back(begin, y, end - begin, next - y);
        });
        const std::size_t bandSize = result.rects_.size() - bandFirst;
        if (bandSize > 0) {
            const bool sameAsAbove =
                haveAbove && aboveBottom == y && bandFirst - aboveFirst == bandSize &&
                std::equal(result.rects_.begin() + static_cast<std::ptrdiff_t>(aboveFirst),
                           result.rects_.begin() + static_cast<std::ptrdiff_t>(bandFirst),
                           result.rects_.begin() + static_cast<std::ptrdiff_t>(bandFirst),
                           [](const Rect& up, const Rect& down) { return up.left == down.left && up.width == down.width; });
            if (sameAsAbove) {
                result.rects_.resize(bandFirst);
                for (std::size_t i = aboveFirst; i < bandFirst; ++i)
                    result.rects_[i].height = next - result.rects_[i].top;
            } else {
                aboveFirst = bandFirst;
                haveAbove = true;
            }
            aboveBottom = next;
        }
        y = next;
    }
    return result;
}

} // namespace tuvralin
