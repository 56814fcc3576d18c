#include "WaylandSurface.h"

#include "DeviceFrame.h"
#include "Scene.h"
#include "WaylandConnection.h"
#include "WaylandMenuBar.h"
#include "WaylandShmBuffer.h"
#include "WaylandTitleBar.h"
#include "WaylandToplevel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace tuvralin {

namespace {

// How much taller than it needs a bar may grow to end on a whole device pixel.
constexpr int Growth = 8;

} // namespace

WaylandSurface::WaylandSurface(WaylandConnection& connection, DeviceFrame& frame, WaylandMenuBar& menuBar,
                               WaylandTitleBar& titleBar, bool withTitleBar)
    : connection_(connection)
    , frame_(frame)
    , menuBar_(menuBar)
    , titleBar_(titleBar)
    , withTitleBar_(withTitleBar)
    , width_(Scene::ClientSize.width)
    , clientHeight_(Scene::ClientSize.height)
{
    surface_.reset(wl_compositor_create_surface(connection_.Compositor()));
    static const wl_surface_listener surfaceListener = {&WaylandSurface::Enter, &WaylandSurface::Leave};
    wl_surface_add_listener(surface_.get(), &surfaceListener, this);
    if (connection_.Viewporter()) {
        viewport_.reset(wp_viewporter_get_viewport(connection_.Viewporter(), surface_.get()));
        // Without a viewport the buffer could not be shown at a fractional scale.
        if (connection_.FractionalScale()) {
            fractionalScale_.reset(
                wp_fractional_scale_manager_v1_get_fractional_scale(connection_.FractionalScale(), surface_.get()));
            static const wp_fractional_scale_v1_listener scaleListener = {&WaylandSurface::PreferredScale};
            wp_fractional_scale_v1_add_listener(fractionalScale_.get(), &scaleListener, this);
        }
    }
    Update(withTitleBar_);
}

WaylandSurface::~WaylandSurface()
{
    // The surface's own objects before the surface, the buffers after it.
    frameCallback_.reset();
    fractionalScale_.reset();
    viewport_.reset();
    surface_.reset();
}

double WaylandSurface::WantedRatio() const
{
    if (preferredScale120_ != 0)
        return preferredScale120_ / 120.0;
    // Before the surface is on any output, the largest scale of all.
    int scale = outputs_.empty() ? connection_.OutputScale(nullptr) : 1;
    for (const wl_output* output : outputs_)
        scale = std::max(scale, connection_.OutputScale(output));
    return scale;
}

int WaylandSurface::OnDevicePixels(int natural) const
{
    // A multiple of 4 ends on a device pixel at every quarter scale (1.25, 1.5, 2 ...), so the
    // window keeps its size when the compositor's scale becomes known after the first frame.
    for (const int start : {(natural + 3) / 4 * 4, natural})
        for (int height = start; height <= natural + Growth; ++height)
            if (std::abs(height * ratio_ - std::round(height * ratio_)) < 1e-6)
                return height;
    return natural;
}

bool WaylandSurface::Update(bool withTitleBar)
{
    const double ratio = WantedRatio();
    if (ratio == ratio_ && withTitleBar == withTitleBar_)
        return false;
    const Size before = LogicalSize();
    ratio_ = ratio;
    withTitleBar_ = withTitleBar;
    frame_.SetRatio(ratio_);
    // Each bar spans whole device pixels, so that the client area below starts on one.
    titleHeight_ = withTitleBar_ ? OnDevicePixels(titleBar_.NaturalHeight()) : 0;
    menuHeight_ = OnDevicePixels(menuBar_.NaturalHeight());
    titleDeviceHeight_ = static_cast<int>(std::lround(titleHeight_ * ratio_));
    menuDeviceHeight_ = static_cast<int>(std::lround(menuHeight_ * ratio_));
    if (withTitleBar_)
        titleBar_.Draw(titleHeight_, ratio_);
    menuBar_.Draw(menuHeight_, ratio_);
    const Size device{frame_.Extent().width, titleDeviceHeight_ + menuDeviceHeight_ + frame_.Extent().height};
    // The old buffers may be on the screen until the first commit of a new one.
    for (auto& buffer : buffers_) {
        if (buffer)
            retired_.push_back(std::move(buffer));
        buffer = WaylandShmBuffer::Create(connection_.Shm(), device);
    }
    uncommitted_ = Rect(0, 0, device.width, device.height);
    geometryUncommitted_ = true;
    return LogicalSize() != before;
}

void WaylandSurface::Damage(const Region& device)
{
    for (auto& buffer : buffers_)
        if (buffer)
            buffer->Stale() += device;
    uncommitted_ += device;
}

void WaylandSurface::SceneChanged(const Region& area)
{
    Damage(frame_.Update(area).Translated(0, titleDeviceHeight_ + menuDeviceHeight_));
}

void WaylandSurface::TitleBarChanged()
{
    if (!withTitleBar_)
        return;
    titleBar_.Draw(titleHeight_, ratio_);
    Damage(Rect(0, 0, frame_.Extent().width, titleDeviceHeight_));
}

void WaylandSurface::MenuBarChanged()
{
    menuBar_.Draw(menuHeight_, ratio_);
    Damage(Rect(0, titleDeviceHeight_, frame_.Extent().width, menuDeviceHeight_));
}

void WaylandSurface::CopyStale(WaylandShmBuffer& buffer) const
{
    const PixelBuffer& title = titleBar_.Pixels();
    const PixelBuffer& menu = menuBar_.Pixels();
    const PixelBuffer& client = frame_.Pixels();
    const int clientTop = titleDeviceHeight_ + menuDeviceHeight_;
    const Rect bounds(0, 0, buffer.Extent().width, buffer.Extent().height);
    for (const Rect& rect : buffer.Stale() & bounds) {
        const std::size_t bytes = static_cast<std::size_t>(rect.width) * sizeof(Pixel);
        for (int y = rect.top; y < rect.Bottom(); ++y) {
            const Pixel* row = y < titleDeviceHeight_ ? title.Row(y)
                               : y < clientTop        ? menu.Row(y - titleDeviceHeight_)
                                                      : client.Row(y - clientTop);
            std::memcpy(buffer.Row(y) + rect.left, row + rect.left, bytes);
        }
    }
    buffer.Stale() = Region();
}

void WaylandSurface::Commit(WaylandToplevel& toplevel)
{
    if (!toplevel.Configured())
        return;
    const bool changed = !uncommitted_.IsEmpty() || geometryUncommitted_;
    if (!changed && !toplevel.AckPending())
        return;
    WaylandShmBuffer* target = nullptr;
    for (const auto& buffer : buffers_)
        if (buffer && !buffer->Busy()) {
            target = buffer.get();
            break;
        }
    // Every buffer is still the compositor's: what changed waits for a release.
    if (changed && !target)
        return;
    toplevel.PrepareCommit();
    if (changed) {
        CopyStale(*target);
        if (geometryUncommitted_) {
            const Size logical = LogicalSize();
            // A whole ratio is the buffer's own scale, which compositors show pixel for pixel
            // (Weston filters a viewport's buffer, blending the window's edges with what lies
            // beneath); only a fractional one needs the viewport.
            const bool whole = ratio_ == std::floor(ratio_);
            wl_surface_set_buffer_scale(surface_.get(), whole ? static_cast<int>(ratio_) : 1);
            if (viewport_)
                wp_viewport_set_destination(viewport_.get(), whole ? -1 : logical.width, whole ? -1 : logical.height);
            const WaylandProxy<wl_region> opaque{wl_compositor_create_region(connection_.Compositor())};
            wl_region_add(opaque.get(), 0, 0, logical.width, logical.height);
            wl_surface_set_opaque_region(surface_.get(), opaque.get());
            geometryUncommitted_ = false;
        }
        wl_surface_attach(surface_.get(), target->Buffer(), 0, 0);
        for (const Rect& rect : uncommitted_)
            wl_surface_damage_buffer(surface_.get(), rect.left, rect.top, rect.width, rect.height);
        target->SetBusy();
        uncommitted_ = Region();
        retired_.clear();
    }
    const auto now = std::chrono::steady_clock::now();
    if (!frameCallback_ && now - frameAsked_ >= FrameProbe) {
        frameCallback_.reset(wl_surface_frame(surface_.get()));
        static const wl_callback_listener listener = {&WaylandSurface::FrameDone};
        wl_callback_add_listener(frameCallback_.get(), &listener, this);
        frameAsked_ = now;
    }
    wl_surface_commit(surface_.get());
    connection_.Flush();
}

bool WaylandSurface::TakeFrameDone() { return std::exchange(frameDone_, false); }

bool WaylandSurface::FrameOverdue() const
{
    return frameCallback_ && std::chrono::steady_clock::now() - frameAsked_ > UnseenAfter;
}

void WaylandSurface::Enter(void* data, wl_surface*, wl_output* output)
{
    static_cast<WaylandSurface*>(data)->outputs_.push_back(output);
}

void WaylandSurface::Leave(void* data, wl_surface*, wl_output* output)
{
    std::erase(static_cast<WaylandSurface*>(data)->outputs_, output);
}

void WaylandSurface::PreferredScale(void* data, wp_fractional_scale_v1*, unsigned scale120)
{
    static_cast<WaylandSurface*>(data)->preferredScale120_ = scale120;
}

void WaylandSurface::FrameDone(void* data, wl_callback*, unsigned)
{
    auto* self = static_cast<WaylandSurface*>(data);
    self->frameCallback_.reset();
    self->frameDone_ = true;
}

} // namespace tuvralin
