#pragma once

#include "Raster.h"

namespace pictures {

// Joint centres in canvas pixels. Limbs are drawn as round-ended tubes through them.
struct Arm {
    Vec shoulder;
    Vec elbow;
    Vec hand;
};

struct Leg {
    Vec hip;
    Vec knee;
    Vec ankle;
    Vec toe;
};

enum class Facing { Right, Left };

// The man seen from the side. "Near" limbs are in front of the body, "far" ones behind it.
struct SidePose {
    Facing facing = Facing::Right;
    Vec head;        // centre of the skull
    Vec face{1, 0};  // where the face looks; any length
    Vec neck;        // top centre of the tunic
    Vec hem;         // bottom centre of the tunic
    Arm nearArm;
    Arm farArm;
    Leg nearLeg;
    Leg farLeg;
};

// The man seen from behind; left and right are his own, which from behind are the viewer's too.
struct BackPose {
    Vec head;
    Vec neck;
    Vec hem;
    Arm leftArm;
    Arm rightArm;
    Leg leftLeg;
    Leg rightLeg;
};

void DrawMan(Canvas& canvas, const SidePose& pose);
void DrawMan(Canvas& canvas, const BackPose& pose);

}  // namespace pictures
