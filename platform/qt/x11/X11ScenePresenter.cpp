#include "X11ScenePresenter.h"

#include "DeviceFrame.h"
#include "X11CompositingWatch.h"
#include "X11SharedMemoryRing.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace tuvralin {

namespace {

constexpr std::uint8_t Depth = 24;
// An image request's fixed part, in bytes.
constexpr std::uint32_t PutImageHeader = 24;
// No request larger than this is made, whatever the server would take.
constexpr std::uint64_t MaxRequestBytes = 4 << 20;

xcb_connection_t* QtConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// 24-bit TrueColor with red, green and blue in the bytes of a 32-bit word, sent little-endian:
// exactly the scene's pixels on this machine.
bool SameLayoutAsTheSurface(const xcb_setup_t* setup, const xcb_screen_t* screen)
{
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || screen->root_depth != Depth)
        return false;
    bool wordPixels = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == Depth)
            wordPixels = formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
    if (!wordPixels)
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& visual = *visuals.data;
            if (visual.visual_id == screen->root_visual)
                return visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == 0xff0000u &&
                       visual.green_mask == 0x00ff00u && visual.blue_mask == 0x0000ffu;
        }
    }
    return false;
}

// Without shared memory a tick's pixels go as image requests, each written on its own, and
// libxcb waits before every write until the socket takes more. A local (Unix) socket takes more
// only while less than a quarter of its send buffer is queued: with the default buffer the
// second request of a tick often waited for the server to read the first, a wake-up more. The
// largest buffer the system grants (net.core.wmem_max, doubled by the kernel) holds a tick's.
void WidenLocalSendBuffer(xcb_connection_t* connection)
{
    const int socket = xcb_get_file_descriptor(connection);
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.ss_family != AF_UNIX)
        return;
    const int wanted = 4 << 20;  // the kernel takes as much of it as it allows
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &wanted, sizeof wanted);
}

} // namespace

bool X11ScenePresenter::Supported()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Qt gives its windows the screen's root visual; every screen must take the surface as it is.
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
        if (!SameLayoutAsTheSurface(setup, screens.data))
            return false;
    return true;
}

X11ScenePresenter::X11ScenePresenter(QWidget& view, DeviceFrame& frame)
    : view_(view)
    , frame_(frame)
{
    // A window of its own, which Qt does not paint: not even its background.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    view_.setAttribute(Qt::WA_NativeWindow);
    view_.setAttribute(Qt::WA_PaintOnScreen);
    view_.setAttribute(Qt::WA_OpaquePaintEvent);
    view_.setAttribute(Qt::WA_NoSystemBackground);
}

X11ScenePresenter::~X11ScenePresenter()
{
    compositing_.reset();
    Release();
    if (connection_) {
        xcb_free_gc(connection_, putGc_);
        xcb_free_gc(connection_, copyGc_);
    }
}

void X11ScenePresenter::Release()
{
    ring_.reset();
    if (connection_ && back_)
        xcb_free_pixmap(connection_, back_);
    back_ = 0;
}

bool X11ScenePresenter::Connect()
{
    if (connection_)
        return true;
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return false;
    connection_ = connection;
    window_ = static_cast<std::uint32_t>(view_.winId());
    // No exposure events for copies: nothing is ever copied from a window.
    const std::uint32_t noExposures = 0;
    putGc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, putGc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    copyGc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, copyGc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // The largest request the server takes, in bytes; BIG-REQUESTS is used where it is offered.
    // Kept to a size that a request's length field and one frame's rows comfortably hold.
    const std::uint64_t largest = std::uint64_t{xcb_get_maximum_request_length(connection_)} * 4;
    rowsPerRequestBytes_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(largest, MaxRequestBytes) - PutImageHeader);
    compositing_ = std::make_unique<X11CompositingWatch>(connection_, window_);
    return true;
}

void X11ScenePresenter::Prepare()
{
    if (!Connect())
        return;
    frame_.SetRatio(view_.devicePixelRatioF());
    // The server fills a window with its background the moment it is mapped, before any paint
    // of ours can arrive: with the frame as background, the first thing seen is the scene.
    if (MakeBackPixmap())
        xcb_flush(connection_);
}

bool X11ScenePresenter::MakeBackPixmap()
{
    const Size size = frame_.Extent();
    if (back_ && size == backSize_)
        return false;
    Release();
    back_ = xcb_generate_id(connection_);
    backSize_ = size;
    xcb_create_pixmap(connection_, Depth, back_, window_, static_cast<std::uint16_t>(size.width),
                      static_cast<std::uint16_t>(size.height));
    // Two frames' worth: a whole frame goes out while the one before may still be being read.
    ring_ = X11SharedMemoryRing::Create(connection_, 2 * static_cast<std::size_t>(size.width) *
                                                         static_cast<std::size_t>(size.height) * 4);
    if (!ring_)
        WidenLocalSendBuffer(connection_);
    Compose(frame_.Bounds());
    xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXMAP, &back_);
    return true;
}

void X11ScenePresenter::Show(const Region& area) { Present(area, true); }

void X11ScenePresenter::Paint(const Region& area) { Present(area, false); }

void X11ScenePresenter::Present(const Region& area, bool surfaceChanged)
{
    if (!Connect())
        return;
    Region device;
    const bool newRatio = frame_.SetRatio(view_.devicePixelRatioF());
    if (MakeBackPixmap()) {
        device = frame_.Bounds();
    } else if (newRatio) {
        device = frame_.Bounds();
        Compose(device);
    } else if (surfaceChanged) {
        device = frame_.Update(area);
        Compose(device);
    } else {
        // The back pixmap holds the whole frame already.
        device = frame_.ToDevice(area);
    }
    CopyToWindow(compositing_->Active() ? Region(frame_.Bounds()) : device);
    if (ring_)
        ring_->EndOfBatch();
    xcb_flush(connection_);
}

void X11ScenePresenter::Compose(const Region& device)
{
    const Rect bounds = frame_.Bounds();
    for (const Rect& wanted : device) {
        const Rect rect = wanted.Intersected(bounds);
        if (rect.IsEmpty())
            continue;
        if (ring_)
            ring_->Put(back_, putGc_, Depth, frame_.Pixels(), rect);
        else
            Put(rect);
    }
}

void X11ScenePresenter::Put(const Rect& rect)
{
    const PixelBuffer& image = frame_.Pixels();
    const std::uint32_t rowBytes = static_cast<std::uint32_t>(rect.width) * 4;
    const int rowsPerRequest = static_cast<int>(std::max<std::uint32_t>(1, rowsPerRequestBytes_ / rowBytes));
    for (int top = rect.top; top < rect.Bottom(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, rect.Bottom() - top);
        const std::uint8_t* data = nullptr;
        if (rect.width == image.Width()) {
            // Whole rows lie one after another in the image already.
            data = reinterpret_cast<const std::uint8_t*>(image.Row(top));
        } else {
            rows_.resize(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rows));
            for (int y = 0; y < rows; ++y)
                std::memcpy(rows_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.width),
                            image.Row(top + y) + rect.left, rowBytes);
            data = reinterpret_cast<const std::uint8_t*>(rows_.data());
        }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, back_, putGc_, static_cast<std::uint16_t>(rect.width),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(rect.left),
                      static_cast<std::int16_t>(top), 0, Depth, rowBytes * static_cast<std::uint32_t>(rows), data);
    }
}

void X11ScenePresenter::CopyToWindow(const Region& device)
{
    const Rect bounds = device.Bounds().Intersected(frame_.Bounds());
    if (bounds.IsEmpty())
        return;
    // The clip carries the area's shape, so that the one copy moves only the pixels that changed.
    clip_.clear();
    for (const Rect& rect : device)
        clip_.push_back({static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(rect.top),
                        static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height)});
    xcb_set_clip_rectangles(connection_, XCB_CLIP_ORDERING_UNSORTED, copyGc_, 0, 0,
                            static_cast<std::uint32_t>(clip_.size()), clip_.data());
    xcb_copy_area(connection_, back_, window_, copyGc_, static_cast<std::int16_t>(bounds.left),
                  static_cast<std::int16_t>(bounds.top), static_cast<std::int16_t>(bounds.left),
                  static_cast<std::int16_t>(bounds.top), static_cast<std::uint16_t>(bounds.width),
                  static_cast<std::uint16_t>(bounds.height));
}

} // namespace tuvralin
