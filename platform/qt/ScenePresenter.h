#pragma once

#include "Region.h"


namespace tuvralin {

/// How the client area's pixels reach the screen: through Qt's backing store on any platform,
/// or straight to the X server. The view holds one and hands it every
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
};

} // namespace tuvralin
