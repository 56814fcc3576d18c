#pragma once

#include "DeviceFrame.h"
#include "ScenePresenter.h"
#include "ScreenPath.h"

#include <QWidget>

#include <memory>

namespace tuvralin {

class Scene;

/// The client area: shows the scene's finished surface, one scene pixel per logical pixel.
/// On high-density displays each scene pixel becomes a block of device pixels, never blurred,
/// and the counter's text is drawn at the display's own resolution.
class SceneView final : public QWidget {
    Q_OBJECT
public:
    SceneView(const Scene& scene, ScreenPath path, QWidget* parent = nullptr);

    /// Shows these pixels of the surface, which have just changed (a tick, a desktop repaint).
    void Show(const Region& area);
    /// Whether the pixels go straight to the display server rather than through Qt's backing store.
    bool PresentsDirectly() const { return presenter_->PaintsOnScreen(); }
    /// Device pixels per logical pixel of the client area as shown.
    double DeviceRatio() const { return devicePixelRatioF(); }
    const DeviceFrame& Frame() const { return frame_; }

    QPaintEngine* paintEngine() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DeviceFrame frame_;
    std::unique_ptr<ScenePresenter> presenter_;
};

} // namespace tuvralin
