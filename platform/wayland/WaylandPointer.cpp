/*
 * Tracks the seat's pointer for one surface and turns its button events into Press calls. The
 * constructor registers for capability changes and applies the current ones, creating or dropping
 * the wl_pointer. Enter records whether the pointer is over the window and sets the arrow, Motion
 * keeps the last position, and ButtonEvent passes one button's down and up on. Leaving the
 * surface, or losing the pointer with a button held, sends a release, so the receiver never stays
 * pressed.
 */
#include "WaylandPointer.h"

#include "WaylandConnection.h"

#include <cstdlib>
#include <string>

namespace tuvralin {

WaylandPointer::WaylandPointer(WaylandConnection& connection, wl_surface* surface, Button button)
    : connection_(connection)
    , surface_(surface)
    , button_(std::move(button))
{
    // Without a seat, no callback is set and no presses ever arrive.
    if (!connection_.Seat())
        return;
    connection_.OnSeatCapabilities([this](unsigned capabilities) { Capabilities(capabilities); });
    // Applied now as well, for the capabilities the seat already has.
    Capabilities(connection_.SeatCapabilities());
}

WaylandPointer::~WaylandPointer()
{
    // Cleared first, since the callback captures this.
    connection_.OnSeatCapabilities({});
    pointer_.reset();
    cursorSurface_.reset();
    theme_.reset();
}

void WaylandPointer::Capabilities(unsigned capabilities)
{
    const bool has = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (has && !pointer_) {
        pointer_.reset(wl_seat_get_pointer(connection_.Seat()));
        // One static listener serves every instance, with this as its data. Every slot is filled;
        // the events not used here get empty handlers.
        static const wl_pointer_listener listener = {
            &WaylandPointer::Enter,
            &WaylandPointer::Leave,
            &WaylandPointer::Motion,
            &WaylandPointer::ButtonEvent,
            [](void*, wl_pointer*, unsigned, unsigned, wl_fixed_t) {},
            [](void*, wl_pointer*) {},
            [](void*, wl_pointer*, unsigned) {},
            [](void*, wl_pointer*, unsigned, unsigned) {},
            [](void*, wl_pointer*, unsigned, int) {},
            [](void*, wl_pointer*, unsigned, int) {},
        };
        wl_pointer_add_listener(pointer_.get(), &listener, this);
    } else if (!has && pointer_) {
        pointer_.reset();
        // The release a receiver would otherwise never get, with serial 0.
        if (held_)
            button_({false, held_, x_, y_, 0});
        over_ = false;
        held_ = 0;
    }
}

void WaylandPointer::Enter(void* data, wl_pointer*, unsigned serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
    auto* self = static_cast<WaylandPointer*>(data);
    // Entering another surface leaves over_ false, so its buttons are ignored.
    self->over_ = surface == self->surface_;
    if (!self->over_)
        return;
    self->x_ = wl_fixed_to_double(x);
    self->y_ = wl_fixed_to_double(y);
    self->ShowArrow(serial);
}

void WaylandPointer::Leave(void* data, wl_pointer*, unsigned, wl_surface*)
{
    auto* self = static_cast<WaylandPointer*>(data);
    if (self->over_ && self->held_)
        self->button_({false, self->held_, self->x_, self->y_, 0});
    self->over_ = false;
    self->held_ = 0;
}

void WaylandPointer::Motion(void* data, wl_pointer*, unsigned, wl_fixed_t x, wl_fixed_t y)
{
    auto* self = static_cast<WaylandPointer*>(data);
    self->x_ = wl_fixed_to_double(x);
    self->y_ = wl_fixed_to_double(y);
}

void WaylandPointer::ButtonEvent(void* data, wl_pointer*, unsigned serial, unsigned, unsigned button, unsigned state)
{
    auto* self = static_cast<WaylandPointer*>(data);
    if (!self->over_)
        return;
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    // One button at a time, as a menu bar or a title bar takes them.
    if (down ? self->held_ != 0 : button != self->held_)
        return;
    // A second button down while one is held is dropped, as is the release of any other button.
    // Left down, right down, right up, left up passes on only the left's two.
    self->held_ = down ? button : 0;
    self->button_({down, button, self->x_, self->y_, serial});
}

void WaylandPointer::ShowArrow(unsigned serial)
{
    // The desktop's cursor theme and size, as other programs take them.
    const int scale = connection_.OutputScale(nullptr);
    if (!theme_) {
        // A positive XCURSOR_SIZE gives the logical size, otherwise 24. The theme is loaded at
        // that size times the scale, e.g. 48 at scale 2, and only on the first Enter.
        const char* size = std::getenv("XCURSOR_SIZE");
        const int pixels = size && std::atoi(size) > 0 ? std::atoi(size) : 24;
        // A null theme name loads wayland-cursor's default theme.
        theme_.reset(wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels * scale, connection_.Shm()));
        cursorSurface_.reset(wl_compositor_create_surface(connection_.Compositor()));
    }
    wl_cursor* arrow = theme_ ? wl_cursor_theme_get_cursor(theme_.get(), "left_ptr") : nullptr;
    if (!arrow || arrow->image_count == 0 || !cursorSurface_) {
        // A null surface hides the cursor over the window.
        wl_pointer_set_cursor(pointer_.get(), serial, nullptr, 0, 0);
        return;
    }
    wl_cursor_image* image = arrow->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer)
        return;
    // The image is drawn at scale times its logical size. The buffer scale shows it at its logical
    // size, and the hotspot is divided back into surface coordinates: 8 at scale 2 becomes 4.
    wl_surface_set_buffer_scale(cursorSurface_.get(), scale);
    wl_surface_attach(cursorSurface_.get(), buffer, 0, 0);
    wl_surface_damage_buffer(cursorSurface_.get(), 0, 0, static_cast<int>(image->width), static_cast<int>(image->height));
    wl_surface_commit(cursorSurface_.get());
    wl_pointer_set_cursor(pointer_.get(), serial, cursorSurface_.get(), static_cast<int>(image->hotspot_x) / scale,
                          static_cast<int>(image->hotspot_y) / scale);
}

} // namespace tuvralin
