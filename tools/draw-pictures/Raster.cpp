/*
 * Models shapes as yes/no tests on points of the plane, builds bigger shapes from discs, ellipses,
 * capsules and polygons, and can ask them in a rotated local frame. A Canvas holds one Ink per
 * pixel, all Backdrop at first, and draws a shape by asking it about each pixel centre through
 * Cover. Fill and Paint both start from that coverage mask, and Paint also rims the shape in
 * Outline. Line and Polyline step from pixel to pixel and may skip pixels whose centre falls
 * outside a clip shape.
 */
#include "Raster.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace pictures {

// An Ink value outside the listed enumerators, such as one made by a cast, reaches the abort
// instead of returning a colour.
Rgb RgbOf(Ink ink)
{
    switch (ink) {
    case Ink::Backdrop: return {192, 192, 192};
    case Ink::Outline: return {0, 0, 0};
    case Ink::Skin: return {255, 255, 0};
    case Ink::Tunic: return {0, 0, 255};
    case Ink::Red: return {255, 0, 0};
    case Ink::White: return {255, 255, 255};
    }
    std::abort();
}

// The caller must pass a vector of nonzero length, because the result is made by multiplying by
// the reciprocal of the length.
Vec Unit(Vec v)
{
    const double length = std::sqrt(Dot(v, v));
    return v * (1.0 / length);
}

Shape Disc(Vec centre, double radius)
{
    // Comparing squared distances needs no square root, and points exactly on the rim count as
    // inside.
    return [=](Vec p) { return Dot(p - centre, p - centre) <= radius * radius; };
}

Shape Ellipse(Vec centre, double radiusX, double radiusY)
{
    return [=](Vec p) {
        const double dx = (p.x - centre.x) / radiusX;
        const double dy = (p.y - centre.y) / radiusY;
        return dx * dx + dy * dy <= 1.0;
    };
}

Shape Capsule(Vec from, Vec to, double radius)
{
    // The point is projected onto the segment and the factor is clamped to 0..1, which gives the
    // round ends. For example, from (0,0) to (10,0) with radius 1 and p (12,0): t is 1.2, clamped
    // to 1, nearest is (10,0), and the distance of 2 puts p outside. When from equals to, t stays
    // 0 and the shape is a disc.
    return [=](Vec p) {
        const Vec axis = to - from;
        const double lengthSquared = Dot(axis, axis);
        double t = lengthSquared > 0 ? Dot(p - from, axis) / lengthSquared : 0.0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const Vec nearest = from + axis * t;
        return Dot(p - nearest, p - nearest) <= radius * radius;
    };
}

Shape Polygon(std::vector<Vec> corners)
{
    // The index j starts at the last corner, so the closing edge is tested too. The division runs
    // only when the two y tests differ, so a horizontal edge never divides by zero. With no
    // corners the loop does not run and nothing is inside.
    return [corners = std::move(corners)](Vec p) {
        bool inside = false;
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Vec a = corners[i];
            const Vec b = corners[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    };
}

Shape Unite(std::vector<Shape> parts)
{
    // Parts are asked in order and the first hit ends the search. With no parts, no point is
    // inside.
    return [parts = std::move(parts)](Vec p) {
        for (const Shape& part : parts)
            if (part(p))
                return true;
        return false;
    };
}

Shape Intersect(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](Vec p) { return a(p) && b(p); };
}

Shape InFrame(const Frame& frame, Shape local)
{
    // The frame is captured by value, so later changes to the caller's frame do not move a shape
    // that was already built.
    return [frame, local = std::move(local)](Vec p) { return local(frame.ToLocal(p)); };
}

// The pixel count is multiplied in size_t rather than int, so a large width times height does not
// overflow int.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Ink::Backdrop)
{
}

void Canvas::Set(int x, int y, Ink ink)
{
    if (x >= 0 && x < width_ && y >= 0 && y < height_)
        pixels_[Index(x, y)] = ink;
}

// Each pixel is sampled at its centre, so pixel (3,2) is asked about (3.5, 2.5).
std::vector<bool> Canvas::Cover(const Shape& shape) const
{
    std::vector<bool> covered(pixels_.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            covered[Index(x, y)] = shape({x + 0.5, y + 0.5});
    return covered;
}

void Canvas::Fill(const Shape& shape, Ink ink)
{
    const std::vector<bool> covered = Cover(shape);
    for (std::size_t i = 0; i < covered.size(); ++i)
        if (covered[i])
            pixels_[i] = ink;
}

// Coverage is taken in full before any pixel is written, so the edge test sees the shape alone and
// not what was painted earlier. In a bar three pixels tall, the top and bottom rows and both end
// columns become Outline, and only the inner middle pixels get the ink.
void Canvas::Paint(const Shape& shape, Ink ink)
{
    const std::vector<bool> covered = Cover(shape);
    const auto inside = [&](int x, int y) {
        return x >= 0 && x < width_ && y >= 0 && y < height_ && covered[Index(x, y)];
    };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            pixels_[Index(x, y)] = edge ? Ink::Outline : ink;
        }
}

// Both end points are floored to pixels, so (3.7, 2.2) starts at pixel (3,2). Both end pixels are
// drawn. An empty clip draws every pixel, and otherwise a pixel is drawn only where its centre
// lies in the clip.
void Canvas::Line(Vec from, Vec to, Ink ink, const Shape& clip)
{
    int x0 = static_cast<int>(std::floor(from.x));
    int y0 = static_cast<int>(std::floor(from.y));
    const int x1 = static_cast<int>(std::floor(to.x));
    const int y1 = static_cast<int>(std::floor(to.y));
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        if (!clip || clip({x0 + 0.5, y0 + 0.5}))
            Set(x0, y0, ink);
        if (x0 == x1 && y0 == y1)
            break;
        // Doubling the error decides whether to step in x, in y, or in both for a diagonal step,
        // while using only integers.
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

// Each point after the first is joined to the one before it, so fewer than two points draw
// nothing.
void Canvas::Polyline(const std::vector<Vec>& points, Ink ink)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        Line(points[i - 1], points[i], ink);
}

}  // namespace pictures
