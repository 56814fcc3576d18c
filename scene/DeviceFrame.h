#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>

#include <vector>

class Scene;

/// The scene's surface in device pixels, brought up to date area by area.
///
/// Every device pixel shows the scene pixel under its centre (nearest neighbour), one fixed rule,
/// so the pictures stay sharp blocks at any scale and an update of part of the frame gives
/// exactly what a full one would. Only `Label1` is drawn afresh at the device's resolution, so
/// that its text is as sharp as any other text on the desktop. At a ratio of 1 the frame is the
/// surface itself and costs nothing.
class DeviceFrame {
public:
    explicit DeviceFrame(const Scene& scene);

    /// Takes the device pixel ratio of the window; a new ratio draws the whole frame again.
    /// Returns whether it changed.
    bool SetRatio(qreal ratio);
    qreal Ratio() const { return ratio_; }
    /// The client area in device pixels: the size Qt gives the native window at this ratio.
    QSize Size() const { return size_; }
    QRect Rect() const { return QRect(QPoint(0, 0), size_); }

    /// Brings the device pixels showing `area` (scene pixels) up to date from the surface;
    /// returns those device pixels.
    QRegion Update(const QRegion& area);
    /// The device pixels that show the scene pixels of `area`.
    QRect ToDevice(const QRect& area) const;
    QRegion ToDevice(const QRegion& area) const;

    const QImage& Image() const;

private:
    void Copy(const QRect& device);
    void DrawLabel();

    const Scene& scene_;
    qreal ratio_ = 1;
    QSize size_;
    QImage image_;                // empty at a ratio of 1
    std::vector<int> sourceColumn_;  // the scene column under each device column's centre
    std::vector<int> sourceRow_;
    QRect labelDevice_;           // where Label1 lies in device pixels
    QImage labelImage_;           // Label1 drawn at the device's resolution
    QString labelCaption_;        // the caption labelImage_ shows
};
