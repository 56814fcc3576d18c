/*
 * Wraps one xcb connection so a test can inspect another client's windows the way a desktop would:
 * finding a window by title, reading its properties, geometry and frame, grabbing screen pixels
 * and sending it a close request. The constructor records the root window and depth of the screen
 * the display string names. Every other method sends its request and blocks on the reply at once,
 * releasing the reply through Reply, so calls may come in any order. Only FindWindow checks the
 * connection; the rest expect Connected() to be true. Title, Property8, Property32 and
 * RequestClose build on Atom, AtomNames on Property32, and WaitForWindow on FindWindow.
 */
#include "X11Probe.h"

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb hands out replies allocated with malloc that the caller must free; Reply owns one and frees
// it on every return path.
template <typename T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

} // namespace

X11Probe::X11Probe(const QString& display)
{
    // Filled by xcb_connect with the screen number from the display string, e.g. 0 for ":1" and 1
    // for ":1.1".
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    // xcb_connect returns a connection object even on failure, and it must still be disconnected;
    // connection_ stays null, so Connected() reports false.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // The setup lists screens in order; this steps to the one the display named.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    rootDepth_ = screens.data->root_depth;
}

X11Probe::~X11Probe()
{
    if (connection_)
        xcb_disconnect(connection_);
}

// only_if_exists is 0, so the server creates the atom when it is new; 0 comes back only when the
// request fails.
std::uint32_t X11Probe::Atom(const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}

QString X11Probe::Title(std::uint32_t window)
{
    // Asks for up to 1024 four-byte units (4 KiB) of the name as UTF8_STRING; a property of
    // another type yields no value, so the title comes out empty, as it does for a window without
    // one.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 0, 1024),
        nullptr));
    if (!reply)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

std::vector<std::uint32_t> X11Probe::Children(std::uint32_t window)
{
    // The server lists children in stacking order, bottom first; an unknown window gives no reply
    // and so no children.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

std::uint32_t X11Probe::FindWindow(const QString& title)
{
    if (!connection_)
        return 0;
    // Unmapped windows, and windows with an unmapped ancestor, are not viewable; they are skipped
    // along with everything below them.
    const auto viewable = [this](std::uint32_t window) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    };
    // Top-level windows, also those a window manager has put into frames of its own, a few
    // windows deep.
    std::vector<std::pair<std::uint32_t, int>> pending{{root_, 0}};
    // Depth-first, last pushed first: the first viewable window in that order whose title matches
    // wins, and it is checked before its own children.
    while (!pending.empty()) {
        const auto [window, depth] = pending.back();
        pending.pop_back();
        for (const std::uint32_t child : Children(window)) {
            if (!viewable(child))
                continue;
            if (Title(child) == title)
                return child;
            // Only windows at depths below 3 are searched into, so windows down to four levels
            // under the root are compared.
            if (depth < 3)
                pending.emplace_back(child, depth + 1);
        }
    }
    return 0;
}

std::uint32_t X11Probe::Frame(std::uint32_t window)
{
    // Climbs one parent per round trip until the parent is the root; a failed query stops at the
    // window reached so far.
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree || tree->parent == root_ || tree->parent == XCB_NONE)
            return window;
        window = tree->parent;
    }
}

QSize X11Probe::ScreenSize()
{
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr));
    return geometry ? QSize(geometry->width, geometry->height) : QSize();
}

QByteArray X11Probe::Property8(std::uint32_t window, const char* name)
{
    // long_length counts four-byte units, so this reads up to 256 KiB; any type is accepted, but
    // only 8-bit data is returned.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::vector<std::uint32_t> X11Probe::Property32(std::uint32_t window, const char* name)
{
    // Reads up to 4 MiB. The value length is in bytes, so dividing by 4 gives the item count, e.g.
    // 8 bytes are 2 items.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

std::vector<QString> X11Probe::AtomNames(std::uint32_t window, const char* name)
{
    std::vector<QString> names;
    // Atoms whose name lookup fails are left out, so the result can be shorter than the property.
    for (const std::uint32_t atom : Property32(window, name)) {
        Reply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
        if (reply)
            names.push_back(QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                xcb_get_atom_name_name_length(reply.get())));
    }
    return names;
}

std::uint32_t X11Probe::WaitForWindow(const QString& title, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms; a limit of 0 or less returns 0 without searching.
    while (clock.elapsed() < milliseconds) {
        if (const std::uint32_t window = FindWindow(title))
            return window;
        QThread::msleep(20);
    }
    return 0;
}

QRect X11Probe::Geometry(std::uint32_t window)
{
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    // Translating the window's (0,0) into root coordinates places it on screen through any frames
    // around it; the size comes from the window itself, so a frame's borders are not included.
    Reply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    // If either request fails, e.g. for a destroyed window, the result is an empty rectangle.
    if (!geometry || !place)
        return {};
    return {place->dst_x, place->dst_y, geometry->width, geometry->height};
}

QImage X11Probe::Grab(const QRect& area)
{
    // Z-pixmap format with all planes; by the X protocol an area reaching past the screen's edge
    // makes the request fail, which gives a null image.
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(area.x()),
                      static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()), ~0u),
        nullptr));
    if (!reply || (rootDepth_ != 24 && rootDepth_ != 16))
        return {};
    // Depth 24 comes as 32-bit pixels, blue-green-red-unused: Qt's RGB32 on little-endian; depth
    // 16 as Qt's RGB16.
    const int bytes = rootDepth_ == 24 ? 4 : 2;
    // E.g. 747 pixels at 2 bytes are 1494 bytes, padded to 1496; at 4 bytes, 2988 is already a
    // multiple of 4.
    const int stride = (area.width() * bytes + 3) / 4 * 4;  // rows padded to 32 bits
    const QImage view(xcb_get_image_data(reply.get()), area.width(), area.height(), stride,
                      rootDepth_ == 24 ? QImage::Format_RGB32 : QImage::Format_RGB16);
    // The view only borrows the reply's buffer, which is freed on return, so a deep copy is
    // returned.
    return view.copy();
}

bool X11Probe::HasSelectionOwner(const char* name)
{
    Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, Atom(name)), nullptr));
    return reply && reply->owner != XCB_NONE;
}

void X11Probe::RequestClose(std::uint32_t window)
{
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW and a timestamp, the form a window
    // manager sends; data32[2..4] stay zero.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // An empty event mask delivers the event to the client that created the window. The flush
    // sends it now, since no reply follows that would push it out.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

std::uint32_t X11Probe::CoverWith(const QRect& area, QRgb colour)
{
    const xcb_window_t window = xcb_generate_id(connection_);
    // Values go in the order of their mask bits: background pixel, then override-redirect, which
    // keeps a window manager from framing or moving the cover. The alpha byte is dropped, leaving
    // 0xRRGGBB as the pixel value.
    const std::uint32_t values[] = {colour & 0xffffffu, 1};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, static_cast<std::int16_t>(area.x()),
                      static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    Map(window);
    return window;
}

void X11Probe::Map(std::uint32_t window)
{
    // Requests without replies wait in xcb's output buffer; the flush makes them reach the server
    // before the caller looks.
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
}

void X11Probe::Unmap(std::uint32_t window)
{
    xcb_unmap_window(connection_, window);
    xcb_flush(connection_);
}

bool X11Probe::AwaitWindowManager(int milliseconds)
{
    const xcb_window_t window = xcb_generate_id(connection_);
    // A 1x1 window at the origin with default attributes, mapped so that a window manager running
    // now will manage it.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    Map(window);
    QElapsedTimer clock;
    clock.start();
    bool managed = false;
    // WM_STATE appears once a window manager manages the window; this checks every 10 ms until the
    // limit.
    while (!managed && clock.elapsed() < milliseconds) {
        managed = !Property32(window, "WM_STATE").empty();
        if (!managed)
            QThread::msleep(10);
    }
    // The window is destroyed whether or not it was managed, so the probe window never stays on
    // screen.
    xcb_destroy_window(connection_, window);
    xcb_flush(connection_);
    return managed;
}
