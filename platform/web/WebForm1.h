#pragma once

#include "Animation.h"
#include "CanvasFrame.h"
#include "DeviceFrame.h"
#include "PageLabelPainter.h"
#include "Scene.h"
#include "TickPacing.h"

#include <cstdint>
#include <string>

namespace tuvralin {

/// `Form1` in a web page: the scene, the animation, the frame in the canvas's device pixels and
/// the beat. The page's script is the timer and the screen: it reads the clock, hands each timer
/// event and each change of the page's visibility to this, then writes the canvas's changes and,
/// last, `Label1`.
///
/// While the page is hidden nothing ticks; when it shows again the ticks that fell due meanwhile
/// run first, as on the desktop.
class WebForm1 {
public:
    explicit WebForm1(ScenePictures pictures);

    /// Load, then the beat starts at `now` (nanoseconds) and the frame is drawn at `ratio` device
    /// pixels per pixel. `hidden`: the page cannot be seen yet.
    void Start(std::int64_t now, double ratio, bool hidden);
    /// Timer1's event: the ticks that fell due by `now`, each followed by its repaint.
    void OnTimer(std::int64_t now);
    /// The page was hidden or shown. Showing runs at once the ticks that fell due meanwhile.
    void SetHidden(bool hidden, std::int64_t now);
    /// Whether the timer should run: not hidden, and no tick has failed.
    bool Ticking() const { return !pacing_.Paused() && !pacing_.Stopped(); }
    /// Nanoseconds from `now` to the next tick's time.
    std::int64_t UntilNext(std::int64_t now) const { return pacing_.UntilNext(now); }
    std::uint64_t TicksRun() const { return pacing_.TicksTaken(); }

    /// A new device pixel ratio: the whole frame is drawn again, in a canvas of the new size.
    void SetRatio(double ratio);
    double Ratio() const { return frame_.Ratio(); }

    CanvasFrame& Canvas() { return canvas_; }
    /// `Label1`'s box in device pixels, which the page fills and clips its text to.
    Rect LabelBox() const { return frame_.ToDevice(Scene::Label1Area()); }
    /// Where the label's own corner lies in device pixels, where its text starts.
    double LabelLeft() const { return Scene::Label1Area().left * frame_.Ratio(); }
    double LabelTop() const { return Scene::Label1Area().top * frame_.Ratio(); }
    const std::string& Caption() const { return scene_.Label1Caption(); }
    /// Whether the page must draw `Label1` again since it last asked: its caption changed, or the
    /// canvas's changes cover part of its box.
    bool TakeLabelChanged();

    Animation& SceneAnimation() { return animation_; }

private:
    /// The scene's changed `area` into the device frame and the canvas's changes.
    void Show(const Region& area);

    PageLabelPainter labelPainter_;
    Scene scene_;
    Animation animation_{scene_};
    DeviceFrame frame_{scene_};
    TickPacing pacing_;
    CanvasFrame canvas_;
    bool labelChanged_ = true;
};

} // namespace tuvralin
