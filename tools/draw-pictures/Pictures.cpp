// The ten pictures. Poses are joint positions in canvas pixels, (0, 0) at the top left;
// a foot reaching below the bottom edge is cut flat there, which stands him on the ground.
#include "Pictures.h"

#include "Man.h"

namespace pictures {

namespace {

// Rails, rungs and white edges, all on whole pixels: the ladder has no slanted lines.
Canvas DrawLadder()
{
    constexpr int width = 70;
    constexpr int height = 384;
    constexpr int railWidth = 5;
    constexpr int rungCount = 12;
    constexpr int rungPitch = 34;
    constexpr int rungHeight = 5;
    constexpr int footRows = 5;

    Canvas canvas(width, height);
    const auto box = [&](int left, int top, int right, int bottom, Ink ink) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                canvas.Set(x, y, ink);
    };
    box(0, 0, 1, height, Ink::White);
    box(1, 0, 1 + railWidth, height, Ink::Red);
    box(width - 2 - railWidth, 0, width - 2, height, Ink::Red);
    box(width - 2, 0, width, height, Ink::White);
    for (int rung = 0; rung < rungCount; ++rung)
        box(1 + railWidth, rung * rungPitch, width - 2 - railWidth, rung * rungPitch + rungHeight, Ink::Red);
    box(1 + railWidth, height - footRows, width - 2 - railWidth, height, Ink::White);
    return canvas;
}

// Pose A of the walk: the passing moment, legs together and the near arm swinging forward.
Canvas DrawWalkA()
{
    Canvas canvas(78, 126);
    SidePose pose;
    pose.head = {41, 18};
    pose.face = {1, 0.05};
    pose.neck = {38, 32};
    pose.hem = {37, 80};
    pose.nearArm = {{39, 39}, {50, 53}, {64, 58}};
    pose.farArm = {{36, 39}, {28, 55}, {19, 65}};
    pose.nearLeg = {{39, 75}, {40, 98}, {39, 121}, {48, 122.5}};
    pose.farLeg = {{35, 75}, {37, 97}, {31, 118}, {39, 121}};
    DrawMan(canvas, pose);
    return canvas;
}

// Pose B of the walk: full stride, a little lower, arms swinging against the legs.
Canvas DrawWalkB()
{
    Canvas canvas(77, 126);
    SidePose pose;
    pose.head = {40, 20};
    pose.face = {1, 0.05};
    pose.neck = {37, 34};
    pose.hem = {36, 82};
    pose.nearArm = {{37, 41}, {29, 58}, {21, 68}};
    pose.farArm = {{37, 41}, {45, 58}, {55, 66}};
    pose.nearLeg = {{38, 77}, {49, 99}, {58, 121.5}, {67, 119}};
    pose.farLeg = {{35, 77}, {27, 99}, {17, 117}, {24, 123.5}};
    DrawMan(canvas, pose);
    return canvas;
}

// Seen from behind on the ladder. The raised leg goes with the other hand on the higher rung.
// The head is never mirrored, so his hair stays the same from one step to the next.
Canvas DrawClimb(int width, bool leftLegRaised)
{
    Canvas canvas(width, 125);
    const double centre = width / 2.0;
    const double side = leftLegRaised ? 1.0 : -1.0;  // +1 towards the side of the higher hand
    const auto at = [&](double dx, double y) { return Vec{centre + side * dx, y}; };

    BackPose pose;
    pose.head = {centre, 19};
    pose.neck = {centre, 33};
    pose.hem = {centre, 81};
    const Leg raised{at(-7, 75), at(-13, 88), at(-11, 101), at(-10, 105)};
    const Leg straight{at(7, 74), at(8, 97), at(8, 119), at(8, 123.5)};
    const Arm high{at(12, 39), at(26, 27), at(29, 6)};
    const Arm low{at(-12, 39), at(-27, 42), at(-29, 23)};
    pose.leftLeg = leftLegRaised ? raised : straight;
    pose.rightLeg = leftLegRaised ? straight : raised;
    pose.leftArm = leftLegRaised ? low : high;
    pose.rightArm = leftLegRaised ? high : low;
    DrawMan(canvas, pose);
    return canvas;
}

// On the platform, facing the drop, arms held out before the jump.
Canvas DrawStand()
{
    Canvas canvas(78, 125);
    SidePose pose;
    pose.facing = Facing::Left;
    pose.head = {45, 18};
    pose.face = {-1, 0};
    pose.neck = {48, 32};
    pose.hem = {49, 79};
    pose.nearArm = {{46, 39}, {30, 42}, {13, 42}};
    pose.farArm = {{50, 38}, {34, 36}, {17, 34}};
    pose.nearLeg = {{47, 73}, {47, 97}, {47, 120}, {38, 122.5}};
    pose.farLeg = {{51, 73}, {51, 97}, {51, 120}, {42, 122.5}};
    DrawMan(canvas, pose);
    return canvas;
}

enum class Flap { Raised, RaisedAndUnder, ForwardAndDown };

// Diving head first to the left: body level, legs trailing up behind, the arms flapping.
Canvas DrawFly(int width, int height, Flap flap)
{
    Canvas canvas(width, height);
    SidePose pose;
    pose.facing = Facing::Left;
    pose.head = {24, 66};
    pose.face = {0.4, 0.91};  // he watches the ground coming
    pose.neck = {38, 58};
    pose.hem = {88, 58};
    pose.nearLeg = {{82, 61}, {104, 52}, {123, 36}, {130, 27}};
    pose.farLeg = {{80, 56}, {101, 42}, {118, 24}, {124, 15}};
    switch (flap) {
    case Flap::Raised:
        pose.nearArm = {{46, 60}, {52, 38}, {48, 16}};
        pose.farArm = {{46, 56}, {58, 77}, {70, 92}};  // trailing after the last stroke
        break;
    case Flap::RaisedAndUnder:
        pose.nearArm = {{46, 60}, {46, 37}, {38, 16}};
        pose.farArm = {{46, 56}, {42, 80}, {22, 90}};
        break;
    case Flap::ForwardAndDown:
        pose.nearArm = {{46, 59}, {29, 49}, {9, 48}};
        pose.farArm = {{46, 56}, {50, 78}, {48, 95}};
        break;
    }
    DrawMan(canvas, pose);
    return canvas;
}

// The coffin lies along the picture, head end to the left, seen from the front and a little
// from above and from the left. A point on it: u along it from the head end, v across it
// towards the viewer, h up from the floor.
struct CoffinPoint {
    double u;
    double v;
    double h;
};

struct Oblique {
    Vec origin;
    double shiftX;  // how far a step towards the viewer moves a point right
    double shiftY;  // ... and down

    Vec operator()(CoffinPoint p) const { return {origin.x + p.u + shiftX * p.v, origin.y + shiftY * p.v - p.h}; }
};

// The six-sided outline seen from above: narrow at the head, widest at the shoulders, narrowest at the feet.
std::vector<Vec> CoffinPlan(double length, double inset, double narrowing)
{
    constexpr double shoulderAt = 50;
    const double head = 19 * narrowing;
    const double shoulder = 37 * narrowing;
    const double foot = 13 * narrowing;
    return {{inset, -head},         {shoulderAt, -shoulder}, {length - inset, -foot},
            {length - inset, foot}, {shoulderAt, shoulder},  {inset, head}};
}

// A straight-walled block over `plan`: fills the faces the viewer sees, rims the outside, and
// draws the edges between those faces. Returns the projected corners of each visible side.
std::vector<std::vector<Vec>> DrawBlock(Canvas& canvas, const Oblique& view, const std::vector<Vec>& plan,
                                        double bottom, double top)
{
    Vec middle;
    for (Vec corner : plan)
        middle = middle + corner * (1.0 / static_cast<double>(plan.size()));
    const auto at = [&](Vec corner, double h) { return view({corner.x, corner.y, h}); };

    std::vector<Vec> lid;
    for (Vec corner : plan)
        lid.push_back(at(corner, top));
    std::vector<Shape> faces{Polygon(lid)};
    std::vector<std::vector<Vec>> sides;
    std::vector<bool> seen(plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const Vec a = plan[i];
        const Vec b = plan[(i + 1) % plan.size()];
        Vec outward{b.y - a.y, a.x - b.x};
        if (Dot(outward, Lerp(a, b, 0.5) - middle) < 0)
            outward = outward * -1.0;
        // A wall shows when it turns towards the viewer, who looks along (-shiftX, 1) in the plan.
        seen[i] = outward.y - view.shiftX * outward.x > 0;
        if (seen[i]) {
            sides.push_back({at(a, top), at(b, top), at(b, bottom), at(a, bottom)});
            faces.push_back(Polygon(sides.back()));
        }
    }
    canvas.Paint(Unite(faces), Ink::Red);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (!seen[i])
            continue;
        canvas.Line(at(plan[i], top), at(plan[(i + 1) % plan.size()], top));
        if (seen[(i + plan.size() - 1) % plan.size()])
            canvas.Line(at(plan[i], top), at(plan[i], bottom));
    }
    return sides;
}

Canvas DrawCoffin()
{
    constexpr double length = 214;
    constexpr double boxHeight = 19;
    constexpr double lidHeight = 5;
    Canvas canvas(225, 80);
    const Oblique view{{5.5, 54.2}, 0.2, 0.76};

    // The box is a little smaller than the lid, so the lid's edge stands out over it.
    const std::vector<Vec> boxPlan = CoffinPlan(length, 3, 0.92);
    const std::vector<std::vector<Vec>> boxSides = DrawBlock(canvas, view, boxPlan, 0, boxHeight);
    DrawBlock(canvas, view, CoffinPlan(length, 0, 1.0), boxHeight, boxHeight + lidHeight);

    // A raised panel on the lid.
    std::vector<Vec> panel;
    const Vec centre{length * 0.45, 0};
    for (Vec corner : CoffinPlan(length, 0, 1.0)) {
        const Vec inner = Lerp(centre, corner, 0.78);
        panel.push_back(view({inner.x, inner.y, boxHeight + lidHeight}));
    }
    panel.push_back(panel.front());
    canvas.Polyline(panel);

    // The cross, upright in the middle of the long front wall.
    const Vec shoulder = boxPlan[4];
    const Vec foot = boxPlan[3];
    const auto onWall = [&](double t, double h) {
        const Vec p = Lerp(shoulder, foot, t);
        return view({p.x, p.y, h});
    };
    constexpr double middleOfWall = 0.45;
    const double armSpan = 5.5 / (foot.x - shoulder.x);
    const auto bar = [&](Vec from, Vec to) {
        canvas.Line(from, to);
        canvas.Line(from + Vec{1, 0}, to + Vec{1, 0});
        canvas.Line(from + Vec{0, 1}, to + Vec{0, 1});
    };
    bar(onWall(middleOfWall, 3.5), onWall(middleOfWall, boxHeight - 2.5));
    bar(onWall(middleOfWall - armSpan, boxHeight - 7), onWall(middleOfWall + armSpan, boxHeight - 7));
    return canvas;
}

}  // namespace

std::vector<Picture> DrawPictures()
{
    std::vector<Picture> all;
    all.push_back({"ladder.bmp", DrawLadder()});
    all.push_back({"walk-a.bmp", DrawWalkA()});
    all.push_back({"walk-b.bmp", DrawWalkB()});
    all.push_back({"climb-a.bmp", DrawClimb(80, true)});
    all.push_back({"climb-b.bmp", DrawClimb(79, false)});
    all.push_back({"stand.bmp", DrawStand()});
    all.push_back({"fly-a.bmp", DrawFly(150, 101, Flap::Raised)});
    all.push_back({"fly-b.bmp", DrawFly(151, 101, Flap::RaisedAndUnder)});
    all.push_back({"fly-c.bmp", DrawFly(151, 100, Flap::ForwardAndDown)});
    all.push_back({"coffin.bmp", DrawCoffin()});
    return all;
}

}  // namespace pictures
