#pragma once

#include "Region.h"

#include <optional>

namespace tuvralin {

class UnseenWatch;

/// How the client area's pixels reach the screen: through Qt's backing store on any platform,
/// or straight to the X server or the Wayland compositor. The view holds one and hands it every
/// change; areas are in scene pixels, which the presenter turns into device pixels through the
/// view's DeviceFrame.
class ScenePresenter {
public:
    virtual ~ScenePresenter() = default;

    /// The view is about to be shown.
    virtual void Prepare() = 0;
    /// Shows these scene pixels, which have just changed on the surface.
    virtual void Show(const Region& area) = 0;
    /// Qt asks for this area of the view to be painted.
    virtual void Paint(const Region& area) = 0;
    /// Whether Qt's painting is left out; the view then offers Qt no paint engine.
    virtual bool PaintsOnScreen() const = 0;
    /// The device pixel ratio it draws at where that is not Qt's (a Wayland compositor's
    /// preferred fractional scale, which Qt does not take).
    virtual std::optional<double> OwnRatio() const { return std::nullopt; }
    /// Where the display server tells apart from expose events whether the client area can be
    /// seen (Wayland frame callbacks); null where it does not.
    virtual UnseenWatch* FrameWatch() { return nullptr; }
};

} // namespace tuvralin
