/*
 * Shows the scene in a fixed-size widget through a presenter chosen once at construction: surface
 * changes go to the presenter's Show, and Qt's show and paint events go to Prepare and Paint.
 */
#include "SceneView.h"

#include "QtPixels.h"
#include "QtScenePresenter.h"
#include "Scene.h"
#include "X11ScenePresenter.h"

#include <QPaintEvent>

namespace tuvralin {

namespace {

std::unique_ptr<ScenePresenter> PresenterFor(SceneView& view, DeviceFrame& frame, ScreenPath path)
{
    if (path == ScreenPath::BackingStore)
        return std::make_unique<QtScenePresenter>(view, frame);
    // Direct falls back to the backing store wherever the X11 path is not supported.
    if (X11ScenePresenter::Supported())
        return std::make_unique<X11ScenePresenter>(view, frame);
    return std::make_unique<QtScenePresenter>(view, frame);
}

} // namespace

// frame_ is declared before presenter_, so it is built before the presenter that is handed a
// reference to it.
SceneView::SceneView(const Scene& scene, ScreenPath path, QWidget* parent)
    : QWidget(parent)
    , frame_(scene)
    , presenter_(PresenterFor(*this, frame_, path))
{
    setFixedSize(ToQSize(Scene::ClientSize));
}

void SceneView::Show(const Region& area) { presenter_->Show(area); }

QPaintEngine* SceneView::paintEngine() const
{
    return presenter_->PaintsOnScreen() ? nullptr : QWidget::paintEngine();
}

void SceneView::showEvent(QShowEvent* event)
{
    presenter_->Prepare();
    QWidget::showEvent(event);
}

void SceneView::paintEvent(QPaintEvent* event) { presenter_->Paint(FromQRegion(event->region())); }

} // namespace tuvralin
