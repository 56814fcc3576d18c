#pragma once

#include "Geometry.h"
#include "PixelBuffer.h"
#include "Region.h"

#include <string>
#include <vector>

namespace tuvralin {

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
    bool SetRatio(double ratio);
    double Ratio() const { return ratio_; }
    /// The client area in device pixels: the scene's size times the ratio, rounded.
    Size Extent() const { return size_; }
    Rect Bounds() const { return {0, 0, size_.width, size_.height}; }

    /// Brings the device pixels showing `area` (scene pixels) up to date from the surface;
    /// returns those device pixels.
    Region Update(const Region& area);
    /// The device pixels that show the scene pixels of `area`.
    Rect ToDevice(const Rect& area) const;
    Region ToDevice(const Region& area) const;

    const PixelBuffer& Pixels() const;

private:
    void Copy(const Rect& device);
    void DrawLabel();

    const Scene& scene_;
    double ratio_ = 1;
    Size size_;
    PixelBuffer image_;              // empty at a ratio of 1
    std::vector<int> sourceColumn_;  // the scene column under each device column's centre
    std::vector<int> sourceRow_;
    Rect labelDevice_;         // where Label1 lies in device pixels
    PixelBuffer labelImage_;   // Label1 drawn at the device's resolution
    std::string labelCaption_;  // the caption labelImage_ shows
};

} // namespace tuvralin
