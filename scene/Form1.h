#pragma once

#include "Animation.h"
#include "Scene.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <cstdint>

class SceneView;

/// The cartoon's window: the scene, the timer that drives it and the animation it runs.
///
/// While the window cannot be seen (minimised, unmapped) nothing ticks at all; when it shows
/// again, the animation first catches up with the ticks that fell due meanwhile, as counted by
/// the window's monotonic clock, so what is seen is what continuous ticking would show.
class Form1 final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int TickInterval = 30;  // ms

    explicit Form1(ScenePictures pictures, QWidget* parent = nullptr);

    /// One timer event: the tick entry, then the repaint of what changed.
    void RunTick();

    Scene& SceneElements() { return scene_; }
    tuvralin::Animation& SceneAnimation() { return animation_; }
    QTimer& Timer1() { return timer1_; }
    SceneView* ClientArea() const { return view_; }
    /// Whether ticking is stopped because the window cannot be seen.
    bool PausedWhileUnseen() const { return pausedWhileUnseen_; }

signals:
    /// A tick raised an error that nothing in the animation handles; the timer has stopped.
    void tickFailed(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    void PlaceOnScreen();
    void AlignClientToDevicePixels();
    void DesktopRepaint(const QWindow* window, const QRegion& exposed);
    void PauseWhileUnseen();
    void ResumeWhenSeen();
    template <typename Step>
    bool Advance(Step step);

    Scene scene_;
    tuvralin::Animation animation_{scene_};
    SceneView* view_ = nullptr;
    QTimer timer1_;

    bool placedInFrame_ = false;     // placed again once the window manager's frame was known
    bool pausedWhileUnseen_ = false;
    QElapsedTimer unseenFor_;
    qint64 nextTickWhenPaused_ = 0;  // ms from the pause to the tick that was due next
    QTimer resumeOnBeat_;            // first tick after a pause, on the beat of the ticks missed
};
