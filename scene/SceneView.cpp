#include "SceneView.h"

#include "Scene.h"

#include <QPaintEvent>
#include <QPainter>

SceneView::SceneView(const Scene& scene, QWidget* parent)
    : QWidget(parent)
    , scene_(scene)
{
    setFixedSize(Scene::ClientSize);
    // The surface covers every pixel: no background fill from the style is wanted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SceneView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Nearest-neighbour scaling only: at any device pixel ratio the pixels stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QImage& surface = scene_.Surface();
    for (const QRect& rect : event->region())
        painter.drawImage(rect, surface, rect);
}
