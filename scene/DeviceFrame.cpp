#include "DeviceFrame.h"

#include "Scene.h"

#include <algorithm>
#include <cmath>

namespace tuvralin {

namespace {

// For each of `deviceCount` device pixels, the scene pixel under its centre, clamped: a window's
// size is rounded up as often as down, so the last device pixel may lie just past the scene.
std::vector<int> SourceTable(int deviceCount, int sceneCount, double ratio)
{
    std::vector<int> table(static_cast<std::size_t>(deviceCount));
    for (int d = 0; d < deviceCount; ++d)
        table[static_cast<std::size_t>(d)] = std::min(static_cast<int>(std::floor((d + 0.5) / ratio)), sceneCount - 1);
    return table;
}

// The device pixels [first, end) whose scene pixel lies in [from, to).
std::pair<int, int> DeviceSpan(const std::vector<int>& table, int from, int to)
{
    const auto first = std::lower_bound(table.begin(), table.end(), from);
    const auto end = std::lower_bound(first, table.end(), to);
    return {static_cast<int>(first - table.begin()), static_cast<int>(end - table.begin())};
}

} // namespace

DeviceFrame::DeviceFrame(const Scene& scene)
    : scene_(scene)
    , size_(Scene::ClientSize)
{
}

const PixelBuffer& DeviceFrame::Pixels() const { return ratio_ == 1 ? scene_.Surface() : image_; }

bool DeviceFrame::SetRatio(double ratio)
{
    if (ratio == ratio_)
        return false;
    ratio_ = ratio;
    if (ratio_ == 1) {
        size_ = Scene::ClientSize;
        image_ = PixelBuffer();
        labelImage_ = PixelBuffer();
        sourceColumn_.clear();
        sourceRow_.clear();
        return true;
    }
    const Size scene = Scene::ClientSize;
    size_ = {static_cast<int>(std::lround(scene.width * ratio_)), static_cast<int>(std::lround(scene.height * ratio_))};
    sourceColumn_ = SourceTable(size_.width, scene.width, ratio_);
    sourceRow_ = SourceTable(size_.height, scene.height, ratio_);
    image_ = PixelBuffer(size_);
    labelDevice_ = ToDevice(Scene::Label1Area());
    labelCaption_ = scene_.Label1Caption();
    DrawLabel();
    Copy(Bounds());
    return true;
}

Rect DeviceFrame::ToDevice(const Rect& area) const
{
    if (ratio_ == 1)
        return area;
    const Rect inside = area.Intersected(Scene::ClientRect);
    if (inside.IsEmpty())
        return {};
    const auto [left, end] = DeviceSpan(sourceColumn_, inside.left, inside.End());
    const auto [top, bottom] = DeviceSpan(sourceRow_, inside.top, inside.Bottom());
    return {left, top, end - left, bottom - top};
}

Region DeviceFrame::ToDevice(const Region& area) const
{
    if (ratio_ == 1)
        return area;
    Region device;
    for (const Rect& rect : area)
        device += ToDevice(rect);
    return device;
}

Region DeviceFrame::Update(const Region& area)
{
    if (ratio_ == 1)
        return area;
    const Region device = ToDevice(area);
    if (device.Intersects(labelDevice_) && scene_.Label1Caption() != labelCaption_) {
        labelCaption_ = scene_.Label1Caption();
        DrawLabel();
    }
    for (const Rect& rect : device)
        Copy(rect);
    return device;
}

void DeviceFrame::Copy(const Rect& device)
{
    const PixelBuffer& surface = scene_.Surface();
    for (int y = device.top; y < device.Bottom(); ++y) {
        Pixel* to = image_.Row(y);
        const Pixel* from = surface.Row(sourceRow_[static_cast<std::size_t>(y)]);
        for (int x = device.left; x < device.End(); ++x)
            to[x] = from[sourceColumn_[static_cast<std::size_t>(x)]];
    }
    // The label is the frontmost element and nothing is ever drawn over it, so its box always
    // shows the label: here in full resolution instead of enlarged.
    const Rect label = device.Intersected(labelDevice_);
    for (int y = label.top; y < label.Bottom(); ++y)
        std::copy_n(labelImage_.Row(y - labelDevice_.top) + (label.left - labelDevice_.left), label.width,
                    image_.Row(y) + label.left);
}

void DeviceFrame::DrawLabel()
{
    labelImage_ = PixelBuffer(labelDevice_.Extent(), Scene::FaceColour);
    // The device box starts within half a device pixel of the label's own corner.
    const Rect label = Scene::Label1Area();
    scene_.DrawLabel(labelImage_, label.left * ratio_ - labelDevice_.left, label.top * ratio_ - labelDevice_.top, ratio_);
}

} // namespace tuvralin
