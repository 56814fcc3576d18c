#pragma once

#include "Animation.h"
#include "Scene.h"

#include <QMainWindow>
#include <QTimer>

class SceneView;

/// The cartoon's window: the scene, the timer that drives it and the animation it runs.
class Form1 final : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(ScenePictures pictures, QWidget* parent = nullptr);

    /// One timer event: the tick entry, then the repaint of what changed.
    void RunTick();

    Scene& SceneElements() { return scene_; }
    tuvralin::Animation& SceneAnimation() { return animation_; }
    QTimer& Timer1() { return timer1_; }
    SceneView* ClientArea() const { return view_; }

signals:
    /// A tick raised an error that nothing in the animation handles; the timer has stopped.
    void tickFailed(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    void PlaceAtDesignedPosition();

    Scene scene_;
    tuvralin::Animation animation_{scene_};
    SceneView* view_ = nullptr;
    QTimer timer1_;
};
