/*
 * Puts the scene on screen through one presenter picked at construction, and forwards the widget's
 * show and paint events to it. The backing-store path always uses Qt's own presenter. Otherwise
 * X11 comes first where supported, then Wayland if a presenter can be made, then Qt again.
 */
#include "SceneView.h"

#include "QtScenePresenter.h"
#include "Scene.h"
#include "WaylandScenePresenter.h"
#include "X11ScenePresenter.h"

#include <QPaintEvent>

namespace {

std::unique_ptr<ScenePresenter> PresenterFor(SceneView& view, DeviceFrame& frame, ScreenPath path)
{
    if (path == ScreenPath::BackingStore)
        return std::make_unique<QtScenePresenter>(view, frame);
    if (X11ScenePresenter::Supported())
        return std::make_unique<X11ScenePresenter>(view, frame);
    // Wayland reports visibility and device-ratio changes through callbacks that emit the view's
    // signals.
    if (auto wayland = WaylandScenePresenter::Create(view, frame, [&view](bool seen) { emit view.seenChanged(seen); },
                                                     [&view] { emit view.deviceRatioChanged(); }))
        return wayland;
    return std::make_unique<QtScenePresenter>(view, frame);
}

} // namespace

SceneView::SceneView(const Scene& scene, ScreenPath path, QWidget* parent)
    : QWidget(parent)
    , frame_(scene)
    , presenter_(PresenterFor(*this, frame_, path))
{
    setFixedSize(Scene::ClientSize);
}

void SceneView::Show(const QRegion& area) { presenter_->Show(area); }

QPaintEngine* SceneView::paintEngine() const
{
    // A null engine leaves the painting to the presenter.
    return presenter_->PaintsOnScreen() ? nullptr : QWidget::paintEngine();
}

void SceneView::showEvent(QShowEvent* event)
{
    presenter_->Prepare();
    QWidget::showEvent(event);
}

void SceneView::paintEvent(QPaintEvent* event) { presenter_->Paint(event->region()); }
