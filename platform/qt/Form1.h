#pragma once

#include "Animation.h"
#include "QtLabelPainter.h"
#include "Scene.h"
#include "ScreenPath.h"
#include "TickPacer.h"

#include <QMainWindow>

#include <cstdint>

namespace tuvralin {

class SceneView;

/// The cartoon's window: the scene, the timer that drives it and the animation it runs.
///
/// While the window cannot be seen (minimised, wholly covered, behind the screen saver) nothing
/// ticks at all; when it shows again, the animation first catches up with the ticks that fell
/// due meanwhile, so what is seen is what continuous ticking would show.
class Form1 final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int TickInterval = TickPacer::TickInterval;  // ms

    /// `path`: how the client area reaches the screen; the program always goes direct.
    explicit Form1(ScenePictures pictures, ScreenPath path = ScreenPath::Direct, QWidget* parent = nullptr);

    /// One tick entry, then the repaint of what changed.
    void RunTick();

    Scene& SceneElements() { return scene_; }
    Animation& SceneAnimation() { return animation_; }
    const QtLabelPainter& Label1Painter() const { return labelPainter_; }
    QTimer& Timer1() { return pacer_.Timer1(); }
    TickPacer& Pacer() { return pacer_; }
    SceneView* ClientArea() const { return view_; }
    /// Whether ticking is stopped because the window cannot be seen.
    bool PausedWhileUnseen() const { return pacer_.Paused(); }

signals:
    /// A tick raised an error that nothing in the animation handles; the timer has stopped.
    void tickFailed(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    void PlaceOnScreen();
    void AlignClientToDevicePixels();
    void WatchWhetherSeen();
    void DesktopRepaint(const QWindow* window, const QRegion& exposed);
    /// Runs `ticks` ticks (whole cycles counted, not run) and shows the result.
    bool RunTicks(std::uint64_t ticks);

    QtLabelPainter labelPainter_;
    Scene scene_;
    Animation animation_{scene_};
    SceneView* view_ = nullptr;
    TickPacer pacer_;

    bool placedInFrame_ = false;  // placed again once the window manager's frame was known
};

} // namespace tuvralin
