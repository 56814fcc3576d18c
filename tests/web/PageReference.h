#pragma once

#include "Animation.h"
#include "DeviceFrame.h"
#include "Scene.h"

#include <QImage>

#include <string>

// The real scene, ticked one tick at a time, against what the page shows: every device pixel
// outside Label1's box exactly, Label1's box by what the browser's text must look like.
class PageReference {
public:
    explicit PageReference(double ratio);

    struct Verdict {
        bool matched = false;
        long tick = -1;
        std::string line;  // what was found, or why nothing matched
    };
    /// The first tick in [first, last] whose frame the client area of `shot`, at (0, `top`),
    /// shows; the scene stays there.
    Verdict Find(const QImage& shot, int top, long first, long last);

private:
    struct Difference {
        long pixels = 0;
        QRect bounds;
    };
    /// Where `seen` differs from the frame now, outside Label1's box.
    Difference OutsideLabel(const QImage& seen) const;
    /// How many of every 8th device pixel in each direction differ, outside Label1's box, read
    /// straight from the surface by the nearest-neighbour rule: most ticks differ there, and a
    /// whole device frame per candidate tick would make a search slow.
    long SampledDifference(const QImage& seen) const;
    /// Why `seen`'s Label1 box cannot be the caption's now; empty when it can.
    std::string LabelProblem(const QImage& seen) const;
    void Tick();

    // Label1's text is the browser's: the scene leaves its box in the face colour.
    class BlankLabel final : public tuvralin::LabelPainter {
    public:
        void DrawLabel(tuvralin::PixelBuffer&, double, double, double, std::string_view) override {}
    };

    double ratio_;
    BlankLabel label_;
    tuvralin::Scene scene_;
    tuvralin::Animation animation_{scene_};
    long ticks_ = 0;
};
