#pragma once

#include "WaylandProxy.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tuvralin {

/// The program's one connection to the Wayland compositor and the globals its window uses.
///
/// Nothing reads the connection behind the program's back: there is no reader thread. Pump()
/// reads what has arrived without waiting and runs the handlers, on the main thread; the window
/// calls it once per tick, and from the event loop only while it waits for the compositor.
class WaylandConnection {
public:
    /// Connects to the compositor named by WAYLAND_DISPLAY and binds the globals; null, with one
    /// line in `failure` saying why, where it cannot connect or lacks one the window needs
    /// (wl_compositor 4, wl_shm, xdg_wm_base).
    static std::unique_ptr<WaylandConnection> Connect(std::string& failure);
    /// Whether a compositor answers where Connect() would look (WAYLAND_DISPLAY, else wayland-0).
    static bool Answers();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* Display() const { return display_.get(); }
    int Descriptor() const { return wl_display_get_fd(display_.get()); }
    wl_compositor* Compositor() const { return compositor_.get(); }
    wl_shm* Shm() const { return shm_.get(); }
    xdg_wm_base* WmBase() const { return wmBase_.get(); }
    wl_seat* Seat() const { return seat_.get(); }
    /// Null where the compositor does not offer them.
    zxdg_decoration_manager_v1* DecorationManager() const { return decorationManager_.get(); }
    wp_viewporter* Viewporter() const { return viewporter_.get(); }
    wp_fractional_scale_manager_v1* FractionalScale() const { return fractionalScale_.get(); }

    /// The integer scale of `output` (1 until it says); of all outputs where null.
    int OutputScale(const wl_output* output) const;

    /// The seat's capabilities (WL_SEAT_CAPABILITY_POINTER ...) as last told, and who hears of
    /// their changes: the seat tells them once bound, before anything could listen.
    unsigned SeatCapabilities() const { return seatCapabilities_; }
    void OnSeatCapabilities(std::function<void(unsigned)> changed) { seatChanged_ = std::move(changed); }

    /// Sends what is queued, reads what has arrived without waiting and runs its handlers; false
    /// once the connection has failed.
    bool Pump();
    /// Sends what is queued; false once the connection has failed.
    bool Flush();
    /// One line on why the connection failed: the compositor gone, or the protocol error it sent.
    std::string Failure() const;

private:
    struct Output {
        WaylandProxy<wl_output> output;
        unsigned name = 0;
        int scale = 1;
    };

    WaylandConnection() = default;
    static void Global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version);
    static void GlobalRemove(void* data, wl_registry* registry, unsigned name);
    static void Ping(void* data, xdg_wm_base* base, unsigned serial);
    static void OutputScaleChanged(void* data, wl_output* output, int scale);
    static void SeatCapabilitiesChanged(void* data, wl_seat* seat, unsigned capabilities);

    // Destroyed from the last up, the display last.
    WaylandProxy<wl_display> display_;
    WaylandProxy<wl_registry> registry_;
    WaylandProxy<wl_compositor> compositor_;
    WaylandProxy<wl_shm> shm_;
    WaylandProxy<xdg_wm_base> wmBase_;
    WaylandProxy<wl_seat> seat_;
    WaylandProxy<zxdg_decoration_manager_v1> decorationManager_;
    WaylandProxy<wp_viewporter> viewporter_;
    WaylandProxy<wp_fractional_scale_manager_v1> fractionalScale_;
    std::vector<std::unique_ptr<Output>> outputs_;
    unsigned seatCapabilities_ = 0;
    std::function<void(unsigned)> seatChanged_;
};

} // namespace tuvralin
