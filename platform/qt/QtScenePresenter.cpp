#include "QtScenePresenter.h"

#include "DeviceFrame.h"
#include "QtPixels.h"
#include "Scene.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tuvralin {

namespace {

// The raster engine hands taller draws out to worker threads, and waking them costs far more
// than the copy of a walker-sized area.
constexpr int BandRows = 32;

} // namespace

QtScenePresenter::QtScenePresenter(QWidget& view, DeviceFrame& frame)
    : view_(view)
    , frame_(frame)
{
    // The frame covers every pixel: no background fill from the style is wanted.
    view_.setAttribute(Qt::WA_OpaquePaintEvent);
    view_.setAttribute(Qt::WA_NoSystemBackground);
}

void QtScenePresenter::Prepare() { frame_.SetRatio(view_.devicePixelRatioF()); }

Region QtScenePresenter::Widened(const Region& area) const
{
    const double ratio = frame_.Ratio();
    if (ratio == std::floor(ratio))
        return area;
    Region widened;
    for (const Rect& rect : area)
        widened += rect.Grown(1);
    return widened & Scene::ClientRect;
}

void QtScenePresenter::Show(const Region& area)
{
    if (frame_.SetRatio(view_.devicePixelRatioF())) {
        view_.update();
        return;
    }
    const Region widened = Widened(area);
    frame_.Update(widened);
    view_.update(ToQRegion(widened));
}

void QtScenePresenter::Paint(const Region& area)
{
    // Moved to a screen of another scale: this paint shows part, the update the rest.
    if (frame_.SetRatio(view_.devicePixelRatioF()))
        view_.update();
    QPainter painter(&view_);
    // In device pixels: the frame is drawn one to one, never scaled again.
    const double ratio = frame_.Ratio();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Each draw stays inside its own rectangle of the region, so the region's clip adds nothing.
    painter.setClipping(false);
    const QImage frame = ImageView(frame_.Pixels());
    for (const Rect& rect : Widened(area)) {
        const Rect device = frame_.ToDevice(rect);
        for (int top = device.top; top < device.Bottom(); top += BandRows) {
            const QRect band(device.left, top, device.width, std::min(BandRows, device.Bottom() - top));
            painter.drawImage(band.topLeft(), frame, band);
        }
    }
}

} // namespace tuvralin
