#pragma once

#include "DeviceFrame.h"
#include "ScenePresenter.h"
#include "ScreenPath.h"

#include <QWidget>

#include <memory>

namespace tuvralin {

class Scene;
class UnseenWatch;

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
    /// Device pixels per logical pixel of the client area as shown: Qt's ratio, or the
    /// compositor's preferred fractional scale where the presenter takes it.
    double DeviceRatio() const { return presenter_->OwnRatio().value_or(devicePixelRatioF()); }
    const DeviceFrame& Frame() const { return frame_; }
    /// Where the display server tells whether the client area can be seen apart from expose
    /// events (Wayland frame callbacks); null where it does not.
    UnseenWatch* FrameWatch() const { return presenter_->FrameWatch(); }

    QPaintEngine* paintEngine() const override;

signals:
    /// DeviceRatio() changed, not with the screen.
    void deviceRatioChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DeviceFrame frame_;
    std::unique_ptr<ScenePresenter> presenter_;
};

} // namespace tuvralin
