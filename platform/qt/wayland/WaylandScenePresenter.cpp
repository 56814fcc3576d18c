#include "WaylandScenePresenter.h"

#include "DeviceFrame.h"
#include "WaylandGlobals.h"
#include "WaylandShmBuffer.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace tuvralin {

namespace {

// A frame callback still unanswered after this long: the compositor does not show the window.
// Long enough for a busy compositor's slowest repaint, short enough that little is drawn in vain.
constexpr qint64 UnseenAfterMs = 250;
// A frame callback is asked for at most this often. Every event the compositor sends wakes Qt's
// two reader threads and then the main thread; one a tick (the buffer release) is unavoidable.
constexpr qint64 FrameProbeMs = 240;

QPlatformNativeInterface* Native()
{
    return QGuiApplication::platformNativeInterface();
}

wl_display* QtDisplay()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || !Native())
        return nullptr;
    return static_cast<wl_display*>(Native()->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
}

} // namespace

std::unique_ptr<WaylandScenePresenter> WaylandScenePresenter::Create(QWidget& view, DeviceFrame& frame,
                                                                    RatioChanged ratioChanged)
{
    // The buffers are XRGB8888, little-endian words: the surface's own layout only on such a machine.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return nullptr;
    std::unique_ptr<WaylandGlobals> globals = WaylandGlobals::Bind(QtDisplay());
    if (!globals)
        return nullptr;
    return std::unique_ptr<WaylandScenePresenter>(
        new WaylandScenePresenter(view, frame, std::move(ratioChanged), std::move(globals)));
}

WaylandScenePresenter::WaylandScenePresenter(QWidget& view, DeviceFrame& frame, RatioChanged ratioChanged,
                                             std::unique_ptr<WaylandGlobals> globals)
    : view_(view)
    , frame_(frame)
    , ratioChanged_(std::move(ratioChanged))
    , globals_(std::move(globals))
{
    // Qt's top-level surface under the subsurface is never seen: nothing is painted there.
    view_.setAttribute(Qt::WA_OpaquePaintEvent);
    view_.setAttribute(Qt::WA_NoSystemBackground);
    // Qt's own threads read every event from the connection and then wake the main thread; the
    // queue's events are run then, so no reader of its own is needed.
    awake_ = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &view_,
                              [this] { Pump(); });
}

WaylandScenePresenter::~WaylandScenePresenter()
{
    QObject::disconnect(awake_);
    Detach();
    for (auto& buffer : buffers_)
        buffer.reset();
    retired_.clear();
    globals_.reset();
}

bool WaylandScenePresenter::Attach()
{
    QWindow* top = view_.window()->windowHandle();
    if (!top || !top->handle() || !Native())
        return false;
    auto* parent = static_cast<wl_surface*>(Native()->nativeResourceForWindow(QByteArrayLiteral("surface"), top));
    if (!parent)
        return false;
    if (parent == parent_ && surface_)
        return true;
    // Qt makes its surface anew when the window is shown again after a hide.
    Detach();
    parent_ = parent;
    surface_.reset(wl_compositor_create_surface(globals_->Compositor()));
    subsurface_.reset(wl_subcompositor_get_subsurface(globals_->Subcompositor(), surface_.get(), parent_));
    // Each commit of ours shows at once, not with Qt's next commit of the top level.
    wl_subsurface_set_desync(subsurface_.get());
    // Pointer and keyboard stay with Qt's window: the subsurface takes no input.
    const WaylandProxy<wl_region> none{wl_compositor_create_region(globals_->Compositor())};
    wl_surface_set_input_region(surface_.get(), none.get());
    viewport_.reset(wp_viewporter_get_viewport(globals_->Viewporter(), surface_.get()));
    if (globals_->FractionalScale()) {
        fractionalScale_.reset(wp_fractional_scale_manager_v1_get_fractional_scale(globals_->FractionalScale(), surface_.get()));
        static const wp_fractional_scale_v1_listener listener = {&WaylandScenePresenter::PreferredScale};
        wp_fractional_scale_v1_add_listener(fractionalScale_.get(), &listener, this);
    }
    position_ = QPoint(-1, -1);
    destination_ = QSize();
    uncommitted_ = frame_.Bounds();
    return true;
}

void WaylandScenePresenter::Detach()
{
    // The surface's own objects before the surface.
    frameCallback_.reset();
    frameDone_ = false;
    fractionalScale_.reset();
    preferredScaleChanged_ = preferredScaleChanged_ || preferredScale120_ != 0;
    preferredScale120_ = 0;
    viewport_.reset();
    subsurface_.reset();
    surface_.reset();
    parent_ = nullptr;
    // Whatever the compositor held of them went with the surface; the next one gets new buffers
    // rather than waiting for releases that need not come.
    for (auto& buffer : buffers_)
        buffer.reset();
}

double WaylandScenePresenter::ToSurface() const
{
    // Qt's device pixel ratio is its scale factor (QT_SCALE_FACTOR ...) times the surface's
    // integer buffer scale; surface coordinates are logical ones times the scale factor alone.
    const QWindow* top = view_.window()->windowHandle();
    const QPlatformWindow* platform = top ? top->handle() : nullptr;
    const qreal bufferScale = platform ? std::max<qreal>(platform->devicePixelRatio(), 1) : 1;
    return view_.devicePixelRatioF() / bufferScale;
}

double WaylandScenePresenter::Ratio() const
{
    return preferredScale120_ ? ToSurface() * preferredScale120_ / 120 : view_.devicePixelRatioF();
}

std::optional<double> WaylandScenePresenter::OwnRatio() const
{
    if (!preferredScale120_)
        return std::nullopt;
    return Ratio();
}

void WaylandScenePresenter::UpdateGeometry()
{
    const QWindow* top = view_.window()->windowHandle();
    const QPlatformWindow* platform = top ? top->handle() : nullptr;
    const qreal toSurface = ToSurface();
    if (frame_.SetRatio(Ratio()) || !buffers_[0] || buffers_[0]->Extent() != frame_.Extent()) {
        // The old buffers may be on the screen until the first commit of a new one.
        for (auto& buffer : buffers_) {
            if (buffer)
                retired_.push_back(std::move(buffer));
            buffer = WaylandShmBuffer::Create(globals_->Shm(), frame_.Extent());
        }
        uncommitted_ = frame_.Bounds();
    }
    if (!surface_)
        return;

    const QPoint inWindow = view_.mapTo(view_.window(), QPoint(0, 0));
    const QMargins margins = platform ? platform->frameMargins() : QMargins();
    const QPoint position(qRound(inWindow.x() * toSurface) + margins.left(), qRound(inWindow.y() * toSurface) + margins.top());
    if (position != position_) {
        // Takes effect with Qt's next commit of the top level: at first its first frame; later
        // (the menu bar grown to end on a device pixel) one that a repaint brings about.
        wl_subsurface_set_position(subsurface_.get(), position.x(), position.y());
        if (position_ != QPoint(-1, -1))
            view_.update();
        position_ = position;
    }
    const QSize destination(qRound(view_.width() * toSurface), qRound(view_.height() * toSurface));
    if (destination != destination_) {
        wp_viewport_set_destination(viewport_.get(), destination.width(), destination.height());
        const WaylandProxy<wl_region> opaque{wl_compositor_create_region(globals_->Compositor())};
        wl_region_add(opaque.get(), 0, 0, destination.width(), destination.height());
        wl_surface_set_opaque_region(surface_.get(), opaque.get());
        destination_ = destination;
        geometryUncommitted_ = true;
    }
}

void WaylandScenePresenter::Prepare()
{
    Attach();
    UpdateGeometry();
}

void WaylandScenePresenter::Show(const Region& area)
{
    // Releases that came meanwhile; whether the window is seen is told only from Pump(), outside
    // the tick, so that no pause begins in the middle of one.
    globals_->DispatchPending();
    // Qt makes its surface anew only when the window is shown again, and Prepare() sees that.
    const bool attached = surface_ || Attach();
    UpdateGeometry();
    const Region device = frame_.Update(area);
    for (auto& buffer : buffers_)
        if (buffer)
            buffer->Stale() += device;
    uncommitted_ += device;
    if (attached)
        Commit();
}

void WaylandScenePresenter::Paint(const Region&)
{
    // The compositor keeps the subsurface's last commit; Qt's repaint of the area beneath is
    // covered by it and needs nothing.
}

void WaylandScenePresenter::Pump()
{
    globals_->DispatchPending();
    if (preferredScaleChanged_) {
        preferredScaleChanged_ = false;
        if (ratioChanged_)
            ratioChanged_();
    }
    if (frameDone_) {
        frameDone_ = false;
        frames_.Report(false);
    } else if (!frames_.Holds() && frameCallback_ && frameAsked_.hasExpired(UnseenAfterMs)) {
        frames_.Report(true);
    }
    // A commit put off for want of a released buffer.
    if (surface_ && !uncommitted_.IsEmpty())
        Commit();
}

void WaylandScenePresenter::Commit()
{
    if (!surface_ || (uncommitted_.IsEmpty() && !geometryUncommitted_))
        return;
    WaylandShmBuffer* target = nullptr;
    for (const auto& buffer : buffers_)
        if (buffer && !buffer->Busy()) {
            target = buffer.get();
            break;
        }
    // Both are still the compositor's: the next release commits what has changed since.
    if (!target)
        return;

    const PixelBuffer& image = frame_.Pixels();
    for (const Rect& rect : target->Stale() & frame_.Bounds()) {
        const std::size_t bytes = static_cast<std::size_t>(rect.width) * 4;
        for (int y = rect.top; y < rect.Bottom(); ++y)
            std::memcpy(target->Row(y) + rect.left, image.Row(y) + rect.left, bytes);
    }
    target->Stale() = Region();

    wl_surface_attach(surface_.get(), target->Buffer(), 0, 0);
    for (const Rect& rect : uncommitted_)
        wl_surface_damage_buffer(surface_.get(), rect.left, rect.top, rect.width, rect.height);
    if (!frameCallback_ && (!frameAsked_.isValid() || frameAsked_.hasExpired(FrameProbeMs))) {
        frameCallback_.reset(wl_surface_frame(surface_.get()));
        static const wl_callback_listener listener = {&WaylandScenePresenter::FrameDone};
        wl_callback_add_listener(frameCallback_.get(), &listener, this);
        frameAsked_.start();
    }
    wl_surface_commit(surface_.get());
    target->SetBusy();
    uncommitted_ = Region();
    geometryUncommitted_ = false;
    retired_.clear();
    wl_display_flush(globals_->Display());
}

void WaylandScenePresenter::FrameDone(void* data, wl_callback*, unsigned)
{
    auto* self = static_cast<WaylandScenePresenter*>(data);
    self->frameCallback_.reset();
    self->frameDone_ = true;
}

void WaylandScenePresenter::PreferredScale(void* data, wp_fractional_scale_v1*, unsigned scale120)
{
    auto* self = static_cast<WaylandScenePresenter*>(data);
    self->preferredScaleChanged_ = self->preferredScaleChanged_ || scale120 != self->preferredScale120_;
    self->preferredScale120_ = scale120;
}

} // namespace tuvralin
