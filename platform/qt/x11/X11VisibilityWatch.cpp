/*
 * Adds VisibilityNotify to the events the X server sends for one window's native id, then reads
 * those events from Qt's xcb event stream and reports to UnseenWatch whether the window is fully
 * obscured. Off X11, or when the window's attributes cannot be read, window_ stays 0, no filter is
 * installed, and the destructor has nothing to remove.
 */
#include "X11VisibilityWatch.h"

#include <QGuiApplication>
#include <QWindow>

#include "XcbReply.h"

#include <xcb/xcb.h>

namespace tuvralin {

X11VisibilityWatch::X11VisibilityWatch(QWindow& window, QObject* parent)
    : UnseenWatch(TickPacing::Unseen::Obscured, parent)
{
    // Off X11 there is no X11 interface and so no connection, which leaves window_ at 0.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    window_ = static_cast<std::uint32_t>(window.winId());
    // Added to the events Qt asks for on this window, which stay as they are.
    const XcbReply<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window_), nullptr)};
    if (!attributes) {
        // Cleared so that the destructor does not remove a filter that was never installed.
        window_ = 0;
        return;
    }
    // XCB_CW_EVENT_MASK replaces the whole mask, so Qt's own bits are kept by OR-ing in the new
    // one.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(connection, window_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11VisibilityWatch::~X11VisibilityWatch()
{
    if (window_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11VisibilityWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so those count as well.
    if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
    if (visibility->window != window_)
        return false;
    // Partly obscured and unobscured both report false.
    Report(visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
    // False lets Qt handle the event as usual.
    return false;
}

} // namespace tuvralin
