#include "DeviceFrame.h"

#include "Scene.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// For each of `deviceCount` device pixels, the scene pixel under its centre, clamped: Qt rounds
// the window's size up as often as down, so the last device pixel may lie just past the scene.
std::vector<int> SourceTable(int deviceCount, int sceneCount, qreal ratio)
{
    std::vector<int> table(static_cast<std::size_t>(deviceCount));
    for (int d = 0; d < deviceCount; ++d)
        table[static_cast<std::size_t>(d)] = std::min(static_cast<int>(std::floor((d + 0.5) / ratio)), sceneCount - 1);
    return table;
}

// The device pixels [first, last] whose scene pixel lies in [from, to].
std::pair<int, int> DeviceSpan(const std::vector<int>& table, int from, int to)
{
    const auto first = std::lower_bound(table.begin(), table.end(), from);
    const auto end = std::upper_bound(first, table.end(), to);
    return {static_cast<int>(first - table.begin()), static_cast<int>(end - table.begin()) - 1};
}

} // namespace

DeviceFrame::DeviceFrame(const Scene& scene)
    : scene_(scene)
    , size_(Scene::ClientSize)
{
}

const QImage& DeviceFrame::Image() const { return ratio_ == 1 ? scene_.Surface() : image_; }

bool DeviceFrame::SetRatio(qreal ratio)
{
    if (ratio == ratio_)
        return false;
    ratio_ = ratio;
    if (ratio_ == 1) {
        size_ = Scene::ClientSize;
        image_ = QImage();
        labelImage_ = QImage();
        sourceColumn_.clear();
        sourceRow_.clear();
        return true;
    }
    const QSize scene = Scene::ClientSize;
    size_ = QSize(qRound(scene.width() * ratio_), qRound(scene.height() * ratio_));
    sourceColumn_ = SourceTable(size_.width(), scene.width(), ratio_);
    sourceRow_ = SourceTable(size_.height(), scene.height(), ratio_);
    image_ = QImage(size_, QImage::Format_RGB32);
    labelDevice_ = ToDevice(Scene::Label1Area());
    labelCaption_ = scene_.Label1Caption();
    DrawLabel();
    Copy(Rect());
    return true;
}

QRect DeviceFrame::ToDevice(const QRect& area) const
{
    if (ratio_ == 1)
        return area;
    const QRect inside = area & QRect(QPoint(0, 0), Scene::ClientSize);
    if (inside.isEmpty())
        return {};
    const auto [left, right] = DeviceSpan(sourceColumn_, inside.left(), inside.right());
    const auto [top, bottom] = DeviceSpan(sourceRow_, inside.top(), inside.bottom());
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRegion DeviceFrame::ToDevice(const QRegion& area) const
{
    if (ratio_ == 1)
        return area;
    QRegion device;
    for (const QRect& rect : area)
        device += ToDevice(rect);
    return device;
}

QRegion DeviceFrame::Update(const QRegion& area)
{
    if (ratio_ == 1)
        return area;
    const QRegion device = ToDevice(area);
    if (device.intersects(labelDevice_) && scene_.Label1Caption() != labelCaption_) {
        labelCaption_ = scene_.Label1Caption();
        DrawLabel();
    }
    for (const QRect& rect : device)
        Copy(rect);
    return device;
}

void DeviceFrame::Copy(const QRect& device)
{
    const QImage& surface = scene_.Surface();
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int y = device.top(); y <= device.bottom(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(bits + y * stride);
        const auto* from = reinterpret_cast<const QRgb*>(surface.constScanLine(sourceRow_[static_cast<std::size_t>(y)]));
        for (int x = device.left(); x <= device.right(); ++x)
            to[x] = from[sourceColumn_[static_cast<std::size_t>(x)]];
    }
    // The label is the frontmost element and nothing is ever drawn over it, so its box always
    // shows the label: here in full resolution instead of enlarged.
    const QRect label = device & labelDevice_;
    for (int y = label.top(); y <= label.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(labelImage_.constScanLine(y - labelDevice_.top()));
        std::copy_n(from + (label.left() - labelDevice_.left()), label.width(),
                    reinterpret_cast<QRgb*>(bits + y * stride) + label.left());
    }
}

void DeviceFrame::DrawLabel()
{
    labelImage_ = QImage(labelDevice_.size(), QImage::Format_RGB32);
    labelImage_.fill(Scene::FaceColour);
    labelImage_.setDevicePixelRatio(ratio_);
    QPainter painter(&labelImage_);
    // The device box starts within half a device pixel of the label's own corner.
    const QRect label = Scene::Label1Area();
    painter.translate(label.left() - labelDevice_.left() / ratio_, label.top() - labelDevice_.top() / ratio_);
    scene_.DrawLabel(painter);
}
