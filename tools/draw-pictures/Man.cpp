#include "Man.h"

#include <cmath>
#include <vector>

namespace pictures {

namespace {

// One set of proportions for every pose, so that the eight pictures show the same man.
struct Build {
    static constexpr double arm = 3.5;
    static constexpr double hand = 4.2;
    static constexpr double leg = 4.2;
    static constexpr double foot = 3.6;
    static constexpr double neck = 4.5;
    static constexpr double skullX = 11.0;
    static constexpr double skullY = 12.5;
    static constexpr double waist = 0.62;  // of the way from the neck to the hem
};

Shape ArmShape(const Arm& arm)
{
    return Unite({Capsule(arm.shoulder, arm.elbow, Build::arm), Capsule(arm.elbow, arm.hand, Build::arm),
                  Disc(arm.hand, Build::hand)});
}

void DrawArm(Canvas& canvas, const Arm& arm) { canvas.Paint(ArmShape(arm), Ink::Skin); }

Shape LegShape(const Leg& leg)
{
    const Vec heel = leg.ankle - Unit(leg.toe - leg.ankle) * 1.5;
    return Unite({Capsule(leg.hip, leg.knee, Build::leg), Capsule(leg.knee, leg.ankle, Build::leg),
                  Capsule(heel, leg.toe, Build::foot)});
}

// A tunic narrow at the shoulders and flared at the hem, laid along the body's axis so
// that the same code dresses the standing and the flying man. `front` points to his chest.
struct TunicCut {
    double shoulderBack;
    double shoulderFront;
    double chestBack;
    double chestFront;
    double hemHalf;
};

Shape TunicShape(Vec neck, Vec hem, Vec front, const TunicCut& cut)
{
    const Vec down = Unit(hem - neck);
    const double length = Dot(hem - neck, down);
    const Vec shoulders = neck + down * 5.0;
    const Vec chest = neck + down * (length * 0.32);
    const Vec waist = neck + down * (length * Build::waist);
    return Unite({Polygon({neck - front * (cut.shoulderBack - 3), neck + front * (cut.shoulderFront - 3),
                           shoulders + front * cut.shoulderFront, chest + front * cut.chestFront,
                           waist + front * (cut.chestFront - 0.5), hem + front * cut.hemHalf,
                           hem - front * cut.hemHalf, waist - front * (cut.chestBack - 0.5),
                           chest - front * cut.chestBack, shoulders - front * cut.shoulderBack}),
                  Capsule(shoulders - front * (cut.shoulderBack - 4), shoulders + front * (cut.shoulderFront - 4),
                          4.0)});
}

// The belt: a black line across the tunic at the waist.
void DrawBelt(Canvas& canvas, const Shape& tunic, Vec neck, Vec hem, Vec front)
{
    const Vec waist = Lerp(neck, hem, Build::waist);
    canvas.Line(waist - front * 30, waist + front * 30, Ink::Outline, tunic);
}

// The hairline zigzags so that the hair looks scribbled rather than combed.
double Zigzag(double x, double period, double amplitude)
{
    const double phase = x / period - std::floor(x / period);
    return amplitude * (phase < 0.5 ? phase * 4 - 1 : 3 - phase * 4);
}

// 1-pixel strokes given in head coordinates.
void Stroke(Canvas& canvas, const Frame& frame, std::vector<Vec> points)
{
    for (Vec& p : points)
        p = frame.ToCanvas(p);
    canvas.Polyline(points);
}

// Head in its own coordinates: x towards the face, y towards the chin.
void DrawSideHead(Canvas& canvas, const Frame& frame)
{
    const Shape skull = Unite({Ellipse({0, 0}, Build::skullX, Build::skullY), Disc({10.6, 1.0}, 2.8),
                               Ellipse({4.0, 6.0}, 7.0, 5.8)});
    canvas.Paint(InFrame(frame, skull), Ink::Skin);
    canvas.Paint(InFrame(frame, Ellipse({-2.0, 1.0}, 2.6, 3.6)), Ink::Skin);  // ear

    const Shape cap = Intersect(Ellipse({-0.5, -0.8}, Build::skullX + 1.3, Build::skullY + 1.2), [](Vec p) {
        return p.y < -6.5 + (7.0 - p.x) * 0.5 + Zigzag(p.x, 3.0, 1.2);
    });
    canvas.Fill(InFrame(frame, cap), Ink::Outline);
    // Loose strands scribbled round the top and back, each going out and back into the hair.
    Stroke(canvas, frame,
           {{7, -9},   {10, -13},  {6, -11},  {7, -16},   {3, -12},   {2, -17},  {-1, -12},
            {-4, -16.5}, {-5, -11}, {-9, -15}, {-8, -8},  {-13, -12}, {-10, -5}, {-15, -7},
            {-11, -2}, {-15, 1},   {-10, 2},  {-13, 6},   {-10, 4}});
    Stroke(canvas, frame, {{4, -12}, {5, -16}, {0, -13}, {-2, -16.5}, {-6, -12}, {-11, -14}, {-10, -8}});
    canvas.Fill(InFrame(frame, Ellipse({5.6, -2.6}, 1.2, 1.6)), Ink::Outline);  // eye
    Stroke(canvas, frame, {{6.0, 6.5}, {9.5, 5.5}});                           // mouth
}

// From behind the hair hides nearly all the head; the skull and neck are one piece so
// that no jaw line shows under it.
void DrawBackHead(Canvas& canvas, Vec centre, Vec neck)
{
    const Frame frame{centre};
    canvas.Paint(InFrame(frame, Ellipse({-11.5, 1.5}, 3.0, 4.0)), Ink::Skin);
    canvas.Paint(InFrame(frame, Ellipse({11.5, 1.5}, 3.0, 4.0)), Ink::Skin);
    canvas.Paint(Unite({InFrame(frame, Ellipse({0, 0}, Build::skullX + 0.5, Build::skullY + 0.5)),
                        Capsule(centre, neck + Unit(neck - centre) * 3, Build::neck)}),
                 Ink::Skin);

    const Shape cap = Intersect(Ellipse({0, -0.5}, Build::skullX + 1.5, Build::skullY + 1.3),
                                [](Vec p) { return p.y < 8.5 + Zigzag(p.x + 1.0, 3.0, 1.3); });
    canvas.Fill(InFrame(frame, cap), Ink::Outline);
    Stroke(canvas, frame,
           {{-11, 6},  {-15, 4},  {-12, 1},  {-16, -3}, {-12, -4},  {-15, -10}, {-10, -9}, {-11, -15},
            {-6, -12}, {-5, -16.5}, {-2, -13}, {1, -17}, {3, -13}, {7, -16.5},  {7, -11},  {12, -14},
            {10, -7},  {16, -7},  {12, -2},  {16, 2},   {12, 4},    {14, 8},    {11, 7}});
    Stroke(canvas, frame, {{-8, -13}, {-3, -16}, {-1, -12}, {4, -16}, {9, -14}});
}

void DrawNeck(Canvas& canvas, Vec head, Vec neck)
{
    canvas.Paint(Capsule(Lerp(head, neck, 0.4), neck + Unit(neck - head) * 3, Build::neck), Ink::Skin);
}

}  // namespace

void DrawMan(Canvas& canvas, const SidePose& pose)
{
    const Vec down = Unit(pose.hem - pose.neck);
    const bool right = pose.facing == Facing::Right;
    const Vec front = right ? Vec{down.y, -down.x} : Vec{-down.y, down.x};
    const Vec face = Unit(pose.face);
    // Facing left, the head is the right-facing one reflected, so its chin stays below its eyes.
    const Frame headFrame{pose.head, face, right ? Vec{-face.y, face.x} : Vec{face.y, -face.x}};

    // Back to front: each part's rim shows where it passes in front of another.
    DrawArm(canvas, pose.farArm);
    canvas.Paint(LegShape(pose.farLeg), Ink::Skin);
    canvas.Paint(LegShape(pose.nearLeg), Ink::Skin);
    DrawNeck(canvas, pose.head, pose.neck);
    const Shape tunic = TunicShape(pose.neck, pose.hem, front, {8.0, 7.0, 10.0, 10.0, 14.0});
    canvas.Paint(tunic, Ink::Tunic);
    DrawBelt(canvas, tunic, pose.neck, pose.hem, front);
    DrawSideHead(canvas, headFrame);
    DrawArm(canvas, pose.nearArm);
}

void DrawMan(Canvas& canvas, const BackPose& pose)
{
    canvas.Paint(LegShape(pose.leftLeg), Ink::Skin);
    canvas.Paint(LegShape(pose.rightLeg), Ink::Skin);
    DrawBackHead(canvas, pose.head, pose.neck);
    const Shape tunic = TunicShape(pose.neck, pose.hem, {1, 0}, {11.5, 11.5, 12.5, 12.5, 16.5});
    canvas.Paint(tunic, Ink::Tunic);
    DrawBelt(canvas, tunic, pose.neck, pose.hem, {1, 0});
    DrawArm(canvas, pose.leftArm);
    DrawArm(canvas, pose.rightArm);
}

}  // namespace pictures
