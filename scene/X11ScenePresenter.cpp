#include "X11ScenePresenter.h"

#include "DeviceFrame.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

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
// exactly QImage::Format_RGB32 on this machine.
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
    if (connection_ && gc_)
        xcb_free_gc(connection_, gc_);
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
    gc_ = xcb_generate_id(connection_);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // The largest request the server takes, in bytes; BIG-REQUESTS is used where it is offered.
    // Kept to a size that a request's length field and one frame's rows comfortably hold.
    const std::uint64_t largest = std::uint64_t{xcb_get_maximum_request_length(connection_)} * 4;
    rowsPerRequestBytes_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(largest, MaxRequestBytes) - PutImageHeader);
    return true;
}

void X11ScenePresenter::Prepare()
{
    if (!Connect())
        return;
    frame_.SetRatio(view_.devicePixelRatioF());
    if (!shownBefore_)
        ShowFirstFrameOnMap();
    shownBefore_ = true;
}

void X11ScenePresenter::ShowFirstFrameOnMap()
{
    // The server fills a window with its background the moment it is mapped, before any paint
    // of ours can arrive: with the frame as background, the first thing seen is the scene.
    const QSize size = frame_.Size();
    const std::uint32_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, Depth, pixmap, window_, static_cast<std::uint16_t>(size.width()),
                      static_cast<std::uint16_t>(size.height()));
    Put(QRegion(frame_.Rect()), pixmap);
    xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXMAP, &pixmap);
    // The window keeps its own reference.
    xcb_free_pixmap(connection_, pixmap);
    xcb_flush(connection_);
    firstFrameBackground_ = true;
}

void X11ScenePresenter::Show(const QRegion& area) { Present(area, true); }

void X11ScenePresenter::Paint(const QRegion& area) { Present(area, false); }

void X11ScenePresenter::Present(const QRegion& area, bool surfaceChanged)
{
    if (!Connect())
        return;
    if (frame_.SetRatio(view_.devicePixelRatioF()))
        Put(QRegion(frame_.Rect()), window_);
    else
        Put(surfaceChanged ? frame_.Update(area) : frame_.ToDevice(area), window_);
    Flush();
}

void X11ScenePresenter::Put(const QRegion& device, std::uint32_t drawable)
{
    const QImage& image = frame_.Image();
    const QRect bounds = frame_.Rect();
    for (const QRect& wanted : device) {
        const QRect rect = wanted & bounds;
        if (rect.isEmpty())
            continue;
        const std::uint32_t rowBytes = static_cast<std::uint32_t>(rect.width()) * 4;
        const int rowsPerRequest = static_cast<int>(std::max<std::uint32_t>(1, rowsPerRequestBytes_ / rowBytes));
        for (int top = rect.top(); top <= rect.bottom(); top += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, rect.bottom() + 1 - top);
            const std::uint8_t* data = nullptr;
            if (rect.width() == image.width()) {
                // Whole rows lie one after another in the image already.
                data = image.constScanLine(top);
            } else {
                rows_.resize(static_cast<std::size_t>(rect.width()) * static_cast<std::size_t>(rows));
                for (int y = 0; y < rows; ++y)
                    std::memcpy(rows_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.width()),
                                reinterpret_cast<const QRgb*>(image.constScanLine(top + y)) + rect.left(), rowBytes);
                data = reinterpret_cast<const std::uint8_t*>(rows_.data());
            }
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc_, static_cast<std::uint16_t>(rect.width()),
                          static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(rect.left()),
                          static_cast<std::int16_t>(top), 0, Depth, rowBytes * static_cast<std::uint32_t>(rows), data);
        }
    }
}

void X11ScenePresenter::Flush()
{
    // Once the window has been seen, exposed areas are left as they are until the current frame
    // is put there, rather than filled first with the long-gone first frame.
    if (firstFrameBackground_ && view_.windowHandle() && view_.windowHandle()->isExposed()) {
        const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXMAP, &none);
        firstFrameBackground_ = false;
    }
    xcb_flush(connection_);
}
