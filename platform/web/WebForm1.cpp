/*
 * Carries the page's clock and visibility into the pacing, runs the ticks that fell due, and hands
 * each changed part of the device frame to the canvas, raising the label's flag wherever the
 * page's text may have been covered.
 */
#include "WebForm1.h"

#include "SceneTicks.h"

#include <utility>

namespace tuvralin {

WebForm1::WebForm1(ScenePictures pictures)
    : scene_(std::move(pictures), labelPainter_)
{
}

void WebForm1::Start(std::int64_t now, double ratio, bool hidden)
{
    animation_.StartUp();
    SetRatio(ratio);
    pacing_.SetUnseen(TickPacing::Unseen::Unmapped, hidden);
    pacing_.Start(now);
}

void WebForm1::SetRatio(double ratio)
{
    frame_.SetRatio(ratio);
    // A canvas that changes size loses its pixels: all of them are written again.
    canvas_.Resize(frame_.Extent());
    canvas_.Take(frame_.Pixels(), frame_.Bounds());
    labelChanged_ = true;
}

void WebForm1::OnTimer(std::int64_t now)
{
    const std::uint64_t due = pacing_.TakeDue(now);
    // Zero due ticks leave the scene and the canvas untouched.
    if (due > 0)
        Show(RunTicks(animation_, scene_, due));
}

void WebForm1::SetHidden(bool hidden, std::int64_t now)
{
    if (pacing_.SetUnseen(TickPacing::Unseen::Unmapped, hidden) == TickPacing::Change::Resumed)
        OnTimer(now);
}

void WebForm1::Show(const Region& area)
{
    const Region device = frame_.Update(area);
    canvas_.Take(frame_.Pixels(), device);
    // Canvas writes inside the label's box cover the page's text there, so the page must draw it
    // again.
    if (device.Intersects(LabelBox()))
        labelChanged_ = true;
}

bool WebForm1::TakeLabelChanged() { return std::exchange(labelChanged_, false); }

} // namespace tuvralin
