#pragma once

#include "WaylandProxy.h"

#include <functional>

namespace tuvralin {

class WaylandConnection;

/// The seat's pointer over the window's surface: shows the desktop's arrow there and tells when
/// a button goes down or up, and where, in surface coordinates.
class WaylandPointer {
public:
    struct Press {
        bool down = false;    // false also when the pointer left the surface while a button was down
        unsigned button = 0;  // BTN_LEFT, BTN_RIGHT ...
        double x = 0;
        double y = 0;
        unsigned serial = 0;  // the press's, for a move or the window menu
    };
    using Button = std::function<void(const Press& press)>;

    WaylandPointer(WaylandConnection& connection, wl_surface* surface, Button button);
    ~WaylandPointer();
    WaylandPointer(const WaylandPointer&) = delete;
    WaylandPointer& operator=(const WaylandPointer&) = delete;

private:
    void Capabilities(unsigned capabilities);
    static void Enter(void* data, wl_pointer* pointer, unsigned serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    static void Leave(void* data, wl_pointer* pointer, unsigned serial, wl_surface* surface);
    static void Motion(void* data, wl_pointer* pointer, unsigned time, wl_fixed_t x, wl_fixed_t y);
    static void ButtonEvent(void* data, wl_pointer* pointer, unsigned serial, unsigned time, unsigned button,
                            unsigned state);
    void ShowArrow(unsigned serial);

    WaylandConnection& connection_;
    wl_surface* surface_;  // the window's, not owned
    Button button_;
    WaylandProxy<wl_pointer> pointer_;
    WaylandProxy<wl_cursor_theme> theme_;
    WaylandProxy<wl_surface> cursorSurface_;
    bool over_ = false;
    unsigned held_ = 0;  // the button down, 0 for none
    double x_ = 0;
    double y_ = 0;
};

} // namespace tuvralin
