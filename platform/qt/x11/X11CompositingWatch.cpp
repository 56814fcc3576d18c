/*
 * Tracks whether a compositing manager owns the selection for one X window's screen. The
 * constructor checks that XFixes is present, asks its version, finds the window's root, interns
 * that screen's _NET_WM_CM_S atom, selects owner-change events on the window, reads the current
 * owner and only then installs itself as Qt's native event filter. After that, each matching
 * XFixes selection event updates active_. Any failed step returns early, leaving active_ false and
 * no filter installed.
 */
#include "X11CompositingWatch.h"

#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include "XcbReply.h"

#include <string>

namespace tuvralin {

namespace {

// The screen number of the screen whose root is `root`.
int ScreenOf(xcb_connection_t* connection, xcb_window_t root)
{
    int number = 0;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens)) {
        if (screens.data->root == root)
            return number;
        ++number;
    }
    // No screen has this root: screen 0 is assumed.
    return 0;
}

} // namespace

X11CompositingWatch::X11CompositingWatch(xcb_connection_t* connection, std::uint32_t window)
    : window_(window)
{
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    // The version must be asked before any other request of the extension.
    const XcbReply<xcb_xfixes_query_version_reply_t> version{
        xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr)};
    const XcbReply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr)};
    if (!tree)
        return;
    // For example, a window on the second screen gives "_NET_WM_CM_S1".
    const std::string name = "_NET_WM_CM_S" + std::to_string(ScreenOf(connection, tree->root));
    const XcbReply<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr)};
    if (!atom)
        return;
    // A nonzero selection_ marks that the filter gets installed below, which the destructor relies
    // on.
    selection_ = atom->atom;
    firstXFixesEvent_ = xfixes->first_event;
    xcb_xfixes_select_selection_input(connection, window_, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Asked after the events are selected, so that no change falls between the two.
    const XcbReply<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection_), nullptr)};
    // A failed reply counts as no owner, so no compositor.
    active_ = owner && owner->owner != XCB_NONE;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11CompositingWatch::~X11CompositingWatch()
{
    // The application may already be gone when this watch is destroyed.
    if (selection_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11CompositingWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The 0x7f mask drops the bit marking events that another client sent, and XFixes events are
    // numbered from the extension's first event.
    if ((event->response_type & 0x7f) != firstXFixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
    // The other subtypes, window destroyed and client closed, mean the owner is gone, so active_
    // becomes false.
    if (notify->window == window_ && notify->selection == selection_)
        active_ = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_NONE;
    // Never consumes the event, so Qt still handles it.
    return false;
}

} // namespace tuvralin
