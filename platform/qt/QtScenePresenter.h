#pragma once

#include "ScenePresenter.h"

class QWidget;

namespace tuvralin {

class DeviceFrame;

/// The portable path: the view is painted through Qt's backing store, on any platform.
///
/// At fractional scale factors a scene pixel's edge can fall inside a device pixel, and Qt
/// rounds a repainted area's edges to device pixels its own way. So every area is widened by one
/// scene pixel and painted from the device frame in device pixels: whatever Qt flushes then
/// holds exactly the frame's pixels.
class QtScenePresenter final : public ScenePresenter {
public:
    QtScenePresenter(QWidget& view, DeviceFrame& frame);

    void Prepare() override;
    void Show(const Region& area) override;
    void Paint(const Region& area) override;
    bool PaintsOnScreen() const override { return false; }

private:
    Region Widened(const Region& area) const;

    QWidget& view_;
    DeviceFrame& frame_;
};

} // namespace tuvralin
