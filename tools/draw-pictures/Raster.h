#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace pictures {

// The only colours a picture may hold; anything else would show as a seam against the window.
enum class Ink : unsigned char { Backdrop, Outline, Skin, Tunic, Red, White };

struct Rgb {
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

Rgb RgbOf(Ink ink);

struct Vec {
    double x = 0;
    double y = 0;
};

constexpr Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
constexpr double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
constexpr Vec Lerp(Vec a, Vec b, double t) { return a + (b - a) * t; }
Vec Unit(Vec v);

// A region of the plane, asked about pixel centres. Composed from the primitives below.
using Shape = std::function<bool(Vec)>;

Shape Disc(Vec centre, double radius);
Shape Ellipse(Vec centre, double radiusX, double radiusY);
Shape Capsule(Vec from, Vec to, double radius);  // a thick line with round ends
Shape Polygon(std::vector<Vec> corners);         // even-odd rule
Shape Unite(std::vector<Shape> parts);
Shape Intersect(Shape a, Shape b);

// A rotated and possibly reflected coordinate system: lets a head be drawn once and
// then turned to any direction. `across` and `down` are unit vectors.
struct Frame {
    Vec origin;
    Vec across{1, 0};
    Vec down{0, 1};

    Vec ToCanvas(Vec local) const { return origin + across * local.x + down * local.y; }
    Vec ToLocal(Vec canvas) const { return {Dot(canvas - origin, across), Dot(canvas - origin, down)}; }
};

Shape InFrame(const Frame& frame, Shape local);

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Ink At(int x, int y) const { return pixels_[Index(x, y)]; }
    void Set(int x, int y, Ink ink);  // ignores pixels outside the canvas

    // Fills the shape flat.
    void Fill(const Shape& shape, Ink ink);
    // Fills the shape and rims it with a 1-pixel black edge on its inside, so that every
    // part keeps its own outline where it overlaps what was drawn before. The canvas
    // border counts as outside: a shape cut off by it (a foot on the ground) gets a rim there.
    void Paint(const Shape& shape, Ink ink);
    // A 1-pixel line between the pixels that hold the two points.
    void Line(Vec from, Vec to, Ink ink = Ink::Outline, const Shape& clip = {});
    void Polyline(const std::vector<Vec>& points, Ink ink = Ink::Outline);

private:
    std::vector<bool> Cover(const Shape& shape) const;
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<Ink> pixels_;
};

}  // namespace pictures
