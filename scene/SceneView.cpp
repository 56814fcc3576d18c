#include "SceneView.h"

#include "Scene.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int BandRows = 32;

} // namespace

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
    // Each draw stays inside its own rectangle of the region, so the region's clip adds nothing.
    painter.setClipping(false);
    const QImage& surface = scene_.Surface();
    for (const QRect& rect : event->region()) {
        // In bands of a few dozen rows: the raster engine hands taller draws out to worker
        // threads, and waking them costs far more than the copy of a walker-sized area.
        for (int top = rect.top(); top <= rect.bottom(); top += BandRows) {
            const QRect band(rect.left(), top, rect.width(), std::min(BandRows, rect.bottom() + 1 - top));
            painter.drawImage(band, surface, band);
        }
    }
}
