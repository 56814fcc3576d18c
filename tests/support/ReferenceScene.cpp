/*
 * Replays the scene without a window, from the embedded pictures, to find which tick a screenshot
 * shows. Elements holds the label painter, scene and animation, built in declaration order because
 * the scene takes the painter and the animation the scene; ticks_ counts the ticks replayed.
 * Restart rebuilds everything and replays from tick 0, AdvanceTo only moves forward, and Find and
 * Closest step forward up to a last tick. Shows compares a device-pixel frame with what was seen,
 * optionally taking the counter's box from the seen image and allowing a desktop repaint.
 */
#include "ReferenceScene.h"

#include "Animation.h"
#include "DeviceFrame.h"
#include "EmbeddedPictures.h"
#include "QtLabelPainter.h"
#include "QtPixels.h"
#include "Scene.h"
#include "SceneTicks.h"

#include <algorithm>
#include <cmath>

using tuvralin::DeviceFrame;
using tuvralin::Scene;

// What the window holds, without the window: its elements, their pictures and the animation.
struct ReferenceScene::Elements {
    // Every new Elements runs the start-up, so a rebuilt scene begins at tick 0 with no tick run.
    Elements() { animation.StartUp(); }

    tuvralin::QtLabelPainter label;
    Scene scene{tuvralin::EmbeddedPictures(), label};
    tuvralin::Animation animation{scene};
};

ReferenceScene::ReferenceScene() { Restart(0); }

ReferenceScene::~ReferenceScene() = default;

// Advances the scene only; the callers count ticks_ themselves.
void ReferenceScene::Tick() { tuvralin::RunTicks(elements_->animation, elements_->scene, 1); }

void ReferenceScene::Restart(long ticks)
{
    // A fresh Elements drops all state, and the loop replays from 0, so Restart(n) costs n ticks.
    elements_ = std::make_unique<Elements>();
    for (ticks_ = 0; ticks_ < ticks; ++ticks_)
        Tick();
}

void ReferenceScene::AdvanceTo(long tick)
{
    for (; ticks_ < tick; ++ticks_)
        Tick();
}

QImage ReferenceScene::Frame(qreal ratio) const
{
    DeviceFrame frame(elements_->scene);
    frame.SetRatio(ratio);
    return tuvralin::ImageCopy(frame.Pixels());
}

std::string ReferenceScene::Caption() const { return elements_->scene.Label1Caption(); }

QImage ReferenceScene::Comparable(const QImage& frame, const QImage& seen, const QRect& label)
{
    // Through the seen picture's format both ways, so that a 16-bit screen compares exactly.
    QImage comparable = frame.convertToFormat(seen.format()).convertToFormat(QImage::Format_RGB32);
    // The counter's box, clipped to both images, is copied from the seen image into the frame, so
    // text rendered differently there never counts; an empty label copies nothing.
    if (!label.isEmpty()) {
        const QImage shown = seen.convertToFormat(QImage::Format_RGB32);
        const QRect inside = label & comparable.rect() & shown.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(shown.constScanLine(y)) + inside.left(), inside.width(),
                        reinterpret_cast<QRgb*>(comparable.scanLine(y)) + inside.left());
    }
    return comparable;
}

QRect ReferenceScene::LabelBox(qreal ratio) const
{
    DeviceFrame device(elements_->scene);
    device.SetRatio(ratio);
    return tuvralin::ToQRect(device.ToDevice(Scene::Label1Area()));
}

bool ReferenceScene::Shows(const QImage& seen, qreal ratio, const Scene& scene, const Scene* repainted,
                           bool labelFromSeen)
{
    // A quick look first, at every 8th device pixel outside the counter, straight from the
    // surface by the nearest-neighbour rule: most ticks differ there, and a whole frame per
    // candidate tick would make the search slow.
    const auto surfaceOf = [&seen](const Scene& of) {
        return tuvralin::ImageView(of.Surface()).convertToFormat(seen.format()).convertToFormat(QImage::Format_RGB32);
    };
    const QImage surface = surfaceOf(scene);
    const QImage other = repainted ? surfaceOf(*repainted) : QImage();
    const QRect labelArea = tuvralin::ToQRect(Scene::Label1Area());
    // The counter box in device pixels with 2 pixels of margin on each side; at ratio 2 the area
    // (24,32,169,41) becomes (46,62,342,86).
    const QRect label(labelArea.topLeft() * ratio - QPoint(2, 2), labelArea.size() * ratio + QSize(4, 4));
    for (int y = 3; y < seen.height(); y += 8)
        for (int x = 3; x < seen.width(); x += 8) {
            if (label.contains(x, y))
                continue;
            // Maps the device pixel's centre back to a surface pixel by nearest neighbour, clamped
            // to the last column: at ratio 1.5, x = 3 gives floor(3.5 / 1.5) = 2.
            const int sx = std::min(static_cast<int>(std::floor((x + 0.5) / ratio)), surface.width() - 1);
            const int sy = std::min(static_cast<int>(std::floor((y + 0.5) / ratio)), surface.height() - 1);
            // Alpha is masked off on both sides, so only colour is compared.
            const QRgb shown = seen.pixel(x, y) & 0xffffffu;
            // A sample rejects only if it matches neither the tick's surface nor, when one is
            // given, the repainted surface.
            if ((surface.pixel(sx, sy) & 0xffffffu) != shown &&
                (other.isNull() || (other.pixel(sx, sy) & 0xffffffu) != shown))
                return false;
        }
    DeviceFrame device(scene);
    device.SetRatio(ratio);
    const QImage frame = tuvralin::ImageView(device.Pixels());
    // A frame of another size, for example from a wrong ratio, never matches.
    if (frame.size() != seen.size())
        return false;
    const QRect seenLabel = labelFromSeen ? tuvralin::ToQRect(device.ToDevice(Scene::Label1Area())) : QRect();
    const QImage shown = seen.convertToFormat(QImage::Format_RGB32);
    const QImage comparable = Comparable(frame, seen, seenLabel);
    // With no repainted scene, the whole frame must equal the seen one exactly.
    if (!repainted)
        return comparable == shown;
    // Each pixel the tick's, or the same tick's after a repaint of all: a tick's frame after
    // the desktop repainted some part of it.
    DeviceFrame repaintedDevice(*repainted);
    repaintedDevice.SetRatio(ratio);
    const QImage alternative = Comparable(tuvralin::ImageView(repaintedDevice.Pixels()), seen, seenLabel);
    // With a repainted scene, each pixel may come from either frame, which allows any region to
    // have been repainted.
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(comparable.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(alternative.constScanLine(y));
        const auto* c = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (c[x] != a[x] && c[x] != b[x])
                return false;
    }
    return true;
}

bool ReferenceScene::Shows(const QImage& seen, qreal ratio) const
{
    // Tries the tick as drawn first, then with the whole client area repainted, then (if partial
    // repaints are allowed) each pixel from either.
    if (Shows(seen, ratio, elements_->scene, nullptr, labelFromSeen_))
        return true;
    if (!desktopRepaints_)
        return false;
    // A copy is repainted, so the replayed scene in elements_ is left as it was.
    Scene repainted = elements_->scene;
    repainted.RepaintArea(Scene::ClientRect);
    if (Shows(seen, ratio, repainted, nullptr, labelFromSeen_))
        return true;
    return partialRepaints_ && Shows(seen, ratio, elements_->scene, &repainted, labelFromSeen_);
}

QString ReferenceScene::Difference::Describe() const
{
    return QStringLiteral("the closest tick, %1, differs in %2 px within %3,%4 %5x%6")
        .arg(tick)
        .arg(pixels)
        .arg(bounds.x())
        .arg(bounds.y())
        .arg(bounds.width())
        .arg(bounds.height());
}

ReferenceScene::Difference ReferenceScene::Compare(const QImage& seen, qreal ratio) const
{
    const QImage frame = Comparable(Frame(ratio), seen, labelFromSeen_ ? LabelBox(ratio) : QRect());
    const QImage shown = seen.convertToFormat(QImage::Format_RGB32);
    // The Difference starts at the current tick with no differing pixels and keeps the frame for
    // the report.
    Difference difference{ticks_, 0, {}, frame};
    for (int y = 0; y < std::min(frame.height(), shown.height()); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < std::min(frame.width(), shown.width()); ++x)
            if (a[x] != b[x]) {
                ++difference.pixels;
                // The bounds grow to enclose every differing pixel; the count stays 0 and the
                // bounds empty when all pixels match.
                difference.bounds |= QRect(x, y, 1, 1);
            }
    }
    return difference;
}

ReferenceScene::Difference ReferenceScene::Closest(const QImage& seen, qreal ratio, long last)
{
    const long start = ticks_;
    Difference best = Compare(seen, ratio);
    // Each later tick up to last is compared, and only a strictly smaller count replaces the best,
    // so the earliest of equal ticks wins.
    while (ticks_ < last) {
        Tick();
        ++ticks_;
        const Difference next = Compare(seen, ratio);
        if (next.pixels < best.pixels)
            best = next;
    }
    // The replay always returns to the starting tick, at the cost of replaying it from 0.
    Restart(start);
    return best;
}

// Returns the first tick from the current one up to last whose frame the image shows, leaving the
// replay there; otherwise it restores the start and returns -1.
long ReferenceScene::Find(const QImage& seen, qreal ratio, long last)
{
    const long start = ticks_;
    for (;;) {
        if (Shows(seen, ratio))
            return ticks_;
        if (ticks_ >= last)
            break;
        Tick();
        ++ticks_;
    }
    Restart(start);
    return -1;
}
