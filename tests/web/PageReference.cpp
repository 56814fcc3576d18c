/*
 * Replays the scene one tick at a time and compares a browser screenshot's client area with it at
 * a device pixel ratio. Find cuts out the scene's scaled extent, ticks forward to FIRST, and at
 * each tick tries a cheap sampled comparison, confirms a zero sample with the full one outside
 * Label1, and only then judges Label1's box. When no tick matches, a fresh reference replays to
 * the tick with the fewest sampled differences to describe it in full.
 */
#include "PageReference.h"

#include "EmbeddedPictures.h"
#include "SceneTicks.h"

#include <algorithm>
#include <cmath>

using tuvralin::DeviceFrame;
using tuvralin::Rect;
using tuvralin::Scene;

namespace {

int FaceChannel() { return tuvralin::RedOf(Scene::FaceColour); }

std::string Describe(const QRect& r) { return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height()); }

} // namespace

PageReference::PageReference(double ratio)
    : ratio_(ratio)
    , scene_(tuvralin::EmbeddedPictures(), label_)
{
    animation_.StartUp();
}

// ticks_ counts ticks run since construction; Find reports it as the tick number.
void PageReference::Tick()
{
    tuvralin::RunTicks(animation_, scene_, 1);
    ++ticks_;
}

PageReference::Difference PageReference::OutsideLabel(const QImage& seen) const
{
    // Renders the scene at the ratio and compares every device pixel outside Label1's device box;
    // seen must be at least the frame's size, as Find's copy of the extent ensures.
    DeviceFrame frame(scene_);
    frame.SetRatio(ratio_);
    const Rect label = frame.ToDevice(Scene::Label1Area());
    const tuvralin::PixelBuffer& pixels = frame.Pixels();
    Difference difference;
    for (int y = 0; y < pixels.Height(); ++y) {
        const auto* shown = reinterpret_cast<const QRgb*>(seen.constScanLine(y));
        const tuvralin::Pixel* expected = pixels.Row(y);
        for (int x = 0; x < pixels.Width(); ++x) {
            if (label.Contains(x, y))
                continue;
            // Only the low 24 bits are compared on both sides, so alpha never counts.
            if ((shown[x] & 0xffffffu) != (expected[x] & 0xffffffu)) {
                ++difference.pixels;
                difference.bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return difference;
}

long PageReference::SampledDifference(const QImage& seen) const
{
    const tuvralin::PixelBuffer& surface = scene_.Surface();
    const Rect area = Scene::Label1Area();
    // The label's device box lies within a device pixel of its scene box times the ratio.
    const QRect label(static_cast<int>(area.left * ratio_) - 2, static_cast<int>(area.top * ratio_) - 2,
                      static_cast<int>(area.width * ratio_) + 4, static_cast<int>(area.height * ratio_) + 4);
    long differing = 0;
    // One pixel in every 8x8 block, from (3, 3), is mapped to the scene pixel under its centre: at
    // ratio 2, device 3 gives floor(3.5 / 2) = 1; clamping keeps the far edge inside the surface.
    for (int y = 3; y < seen.height(); y += 8) {
        const auto* row = reinterpret_cast<const QRgb*>(seen.constScanLine(y));
        const int sy = std::min(static_cast<int>(std::floor((y + 0.5) / ratio_)), surface.Height() - 1);
        for (int x = 3; x < seen.width(); x += 8) {
            if (label.contains(x, y))
                continue;
            const int sx = std::min(static_cast<int>(std::floor((x + 0.5) / ratio_)), surface.Width() - 1);
            if ((row[x] & 0xffffffu) != (surface.At(sx, sy) & 0xffffffu))
                ++differing;
        }
    }
    return differing;
}

std::string PageReference::LabelProblem(const QImage& seen) const
{
    DeviceFrame frame(scene_);
    frame.SetRatio(ratio_);
    const Rect box = frame.ToDevice(Scene::Label1Area());
    QRect ink;
    for (int y = box.top; y < box.Bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(seen.constScanLine(y));
        for (int x = box.left; x < box.End(); ++x) {
            const QRgb pixel = row[x];
            const int face = FaceChannel();
            // Black text, smoothed over the face colour: nothing lighter than the face, no colour.
            if (qRed(pixel) > face || qGreen(pixel) > face || qBlue(pixel) > face)
                return "Label1's box has a pixel lighter than the face colour at " + std::to_string(x) + "," +
                       std::to_string(y);
            // Anything not lighter than the face colour and not equal to it counts as ink, and the
            // ink box grows to cover it.
            if (qRed(pixel) != face || qGreen(pixel) != face || qBlue(pixel) != face)
                ink |= QRect(x, y, 1, 1);
        }
    }
    const std::string& caption = scene_.Label1Caption();
    // With no caption the box must be all face colour; with one it must hold some ink.
    if (caption.empty())
        return ink.isEmpty() ? std::string() : "Label1 shows ink within " + Describe(ink) + " with no caption";
    if (ink.isEmpty())
        return "Label1 shows no text; its caption is \"" + caption + "\"";
    // Left-aligned from the label's own corner, on one line at its top, never cut by the box.
    const double left = Scene::Label1Area().left * ratio_;
    const double top = Scene::Label1Area().top * ratio_;
    // At ratio 2 the text may start up to 8 device pixels right of the scaled left edge and 20
    // below the scaled top, but never left of the box.
    if (ink.left() - left > 4 * ratio_ || ink.left() < box.left)
        return "Label1's text starts " + std::to_string(ink.left() - left) + " device pixels from the box's left edge";
    if (ink.top() - top > 10 * ratio_)
        return "Label1's text starts " + std::to_string(ink.top() - top) + " device pixels below the box's top";
    // Ink in the box's last column or row counts as cut.
    if (ink.right() >= box.End() - 1 || ink.bottom() >= box.Bottom() - 1)
        return "Label1's text reaches the box's edge: " + Describe(ink);
    return {};
}

PageReference::Verdict PageReference::Find(const QImage& shot, int top, long first, long last)
{
    DeviceFrame sizing(scene_);
    sizing.SetRatio(ratio_);
    const tuvralin::Size extent = sizing.Extent();
    if (shot.width() < extent.width || shot.height() < top + extent.height)
        return {false, -1,
                "the screenshot, " + std::to_string(shot.width()) + "x" + std::to_string(shot.height()) +
                    ", cannot hold the client area of " + std::to_string(extent.width) + "x" +
                    std::to_string(extent.height) + " at 0," + std::to_string(top)};
    const QImage seen = shot.copy(0, top, extent.width, extent.height).convertToFormat(QImage::Format_RGB32);

    // ticks_ only grows, so a reference already past FIRST searches from where it stands.
    while (ticks_ < first)
        Tick();
    long closest = -1;
    long fewest = -1;
    for (;;) {
        const long sampled = SampledDifference(seen);
        // The full comparison runs only when the sample finds nothing, and the label is judged
        // only after all else matches.
        if (sampled == 0 && OutsideLabel(seen).pixels == 0) {
            const std::string problem = LabelProblem(seen);
            if (!problem.empty())
                return {false, ticks_, "tick " + std::to_string(ticks_) + " outside Label1, but " + problem};
            return {true, ticks_, "tick " + std::to_string(ticks_) + " caption \"" + scene_.Label1Caption() + "\""};
        }
        if (fewest < 0 || sampled < fewest) {
            fewest = sampled;
            closest = ticks_;
        }
        // LAST is judged too before the loop stops.
        if (ticks_ >= last)
            break;
        Tick();
    }
    // The whole difference of the closest tick, for the message.
    PageReference again(ratio_);
    while (again.ticks_ < closest)
        again.Tick();
    const Difference best = again.OutsideLabel(seen);
    return {false, -1,
            "no tick in " + std::to_string(first) + ".." + std::to_string(last) + " shows; the closest, tick " +
                std::to_string(closest) + ", differs in " + std::to_string(best.pixels) + " device pixels within " +
                Describe(best.bounds)};
}
