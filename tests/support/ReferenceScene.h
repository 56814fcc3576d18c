#pragma once

#include <QImage>

#include <memory>
#include <string>

namespace tuvralin {
class Scene;
}

// The real scene with the real pictures, ticked in the test itself on Qt's offscreen platform:
// after each tick, the pixels the program's window must show. A screen grab taken at any moment
// shows the frame after some tick; Find() says which, searching forward only, as time goes.
class ReferenceScene {
public:
    ReferenceScene();
    ~ReferenceScene();
    ReferenceScene(const ReferenceScene&) = delete;
    ReferenceScene& operator=(const ReferenceScene&) = delete;

    long Ticks() const { return ticks_; }
    /// Runs ticks up to `tick`, if the scene is not past it already.
    void AdvanceTo(long tick);
    /// The client area after Ticks() ticks on a device of this pixel ratio, as a fresh full
    /// paint of the surface gives it.
    QImage Frame(qreal ratio) const;
    /// The first tick in [Ticks(), last] after which `seen` shows exactly Frame(ratio) (in seen's
    /// pixel format), and the scene stays there; -1 and the scene where it was when there is none.
    long Find(const QImage& seen, qreal ratio, long last);

    /// From now on Find() also takes, for each tick, what the window shows after the desktop asked
    /// for a repaint of all of it (as at its first expose): the tick's elements without the
    /// shapes, which the next tick draws again.
    void AcceptDesktopRepaints() { desktopRepaints_ = true; }
    /// From now on Find() also takes a tick's frame of which the desktop repainted any part,
    /// which there shows the elements without the shapes: under Wine the first expose of a window
    /// can come as several rectangles, each repainted on its own.
    void AcceptPartialDesktopRepaints() { desktopRepaints_ = partialRepaints_ = true; }
    /// From now on Find() and Closest() take `Label1`'s box from the seen picture instead of
    /// drawing it: for a window whose text another painter draws (GDI under Wine), checked apart.
    void TakeLabelFromSeen() { labelFromSeen_ = true; }
    /// `Label1`'s caption after Ticks() ticks.
    std::string Caption() const;
    /// `Label1`'s box in the client area's device pixels at this ratio.
    QRect LabelBox(qreal ratio) const;

    /// For a failure message: the tick in [Ticks(), last] whose frame differs from `seen` in the
    /// fewest pixels, how many, and where; the scene stays where it was.
    struct Difference {
        long tick = -1;
        long pixels = 0;
        QRect bounds;
        QImage frame;  // the closest frame, in the seen picture's colours

        /// "the closest tick, T, differs in N px within X,Y WxH"
        QString Describe() const;
    };
    Difference Closest(const QImage& seen, qreal ratio, long last);

private:
    void Restart(long ticks);
    Difference Compare(const QImage& seen, qreal ratio) const;
    bool Shows(const QImage& seen, qreal ratio) const;
    /// Whether `seen` is `scene`'s frame; with `repainted`, whether each pixel is one of the two.
    static bool Shows(const QImage& seen, qreal ratio, const tuvralin::Scene& scene, const tuvralin::Scene* repainted,
                      bool labelFromSeen);
    /// `frame` in the seen picture's colours, with `label` (device pixels; none when empty)
    /// taken from `seen`.
    static QImage Comparable(const QImage& frame, const QImage& seen, const QRect& label);
    void Tick();

    struct Elements;
    std::unique_ptr<Elements> elements_;
    long ticks_ = 0;
    bool desktopRepaints_ = false;
    bool partialRepaints_ = false;
    bool labelFromSeen_ = false;
};
