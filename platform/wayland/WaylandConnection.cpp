/*
 * Connect captures libwayland's log through a static last line, connects, and runs two roundtrips:
 * the first delivers the globals that Global binds, the second the first events of the objects
 * just bound, such as output scales and seat capabilities. Only then are the required globals
 * checked. Pump is the one place events are read, without blocking, and Failure turns the
 * display's error, or the captured log line, into one sentence.
 */
#include "WaylandConnection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tuvralin {

namespace {

// Binds at the lower of the offered and wanted versions; a seat offered at 8 and wanted at 5 is
// bound at 5.
template <typename Proxy>
void BindGlobal(Proxy& proxy, wl_registry* registry, unsigned name, const wl_interface* interface, unsigned offered,
                unsigned wanted)
{
    proxy.reset(static_cast<typename Proxy::pointer>(wl_registry_bind(registry, name, interface, std::min(offered, wanted))));
}

// libwayland writes a protocol error's text ("xdg_surface@12: error 3: ...") through its log
// handler, which takes no context; the last line is kept for Failure().
std::string& LastLogged()
{
    static std::string line;
    return line;
}

void KeepLogged(const char* format, va_list arguments)
{
    // Longer messages are cut to 511 characters.
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string& line = LastLogged();
    line = text;
    // Trailing newlines and spaces are dropped so the text fits inside a one-line failure.
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
}

} // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::Connect(std::string& failure)
{
    // Installed before connecting, so text logged by a failed connect is caught too.
    wl_log_set_handler_client(&KeepLogged);
    std::unique_ptr<WaylandConnection> self(new WaylandConnection);
    self->display_.reset(wl_display_connect(nullptr));
    if (!self->display_) {
        // Saved at once, before getenv and the string building can change errno.
        const int error = errno;
        const char* name = std::getenv("WAYLAND_DISPLAY");
        failure = std::string("cannot connect to the Wayland compositor ") + (name && *name ? name : "wayland-0") + ": " +
                  std::strerror(error);
        // libwayland's own word, where it has one ("XDG_RUNTIME_DIR is invalid or not set ...").
        if (!LastLogged().empty())
            failure += "; " + LastLogged();
        return nullptr;
    }
    self->registry_.reset(wl_display_get_registry(self->display_.get()));
    // Static because libwayland keeps the listener's address for as long as the registry lives.
    static const wl_registry_listener listener = {&WaylandConnection::Global, &WaylandConnection::GlobalRemove};
    wl_registry_add_listener(self->registry_.get(), &listener, self.get());
    // The globals, then the outputs' scales.
    for (int round = 0; round < 2; ++round)
        if (wl_display_roundtrip(self->display_.get()) < 0) {
            // A failed roundtrip leaves its error on the display, which Failure reads.
            failure = self->Failure();
            return nullptr;
        }
    // Names the first required global still unbound; a compositor offered below version 4 is never
    // bound, hence the version in the text.
    const char* missing = !self->compositor_ ? "wl_compositor version 4"
                          : !self->shm_      ? "wl_shm"
                          : !self->wmBase_   ? "xdg_wm_base"
                                             : nullptr;
    if (missing) {
        failure = std::string("the Wayland compositor does not offer ") + missing;
        return nullptr;
    }
    return self;
}

bool WaylandConnection::Answers()
{
    // What libwayland says of a failed attempt is not for the user here.
    wl_log_set_handler_client(&KeepLogged);
    const WaylandProxy<wl_display> display{wl_display_connect(nullptr)};
    // Clears what the trial connection logged, so a later Connect failure does not pick it up.
    LastLogged().clear();
    return display != nullptr;
}

WaylandConnection::~WaylandConnection()
{
    // Outputs and the other globals go first and the registry after them; the flush sends their
    // destroy requests before the display disconnects.
    outputs_.clear();
    fractionalScale_.reset();
    viewporter_.reset();
    decorationManager_.reset();
    seat_.reset();
    wmBase_.reset();
    shm_.reset();
    compositor_.reset();
    registry_.reset();
    // Null when Connect failed to connect and destroys the half-made connection.
    if (display_)
        wl_display_flush(display_.get());
    display_.reset();
}

void WaylandConnection::Global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version)
{
    auto* self = static_cast<WaylandConnection*>(data);
    const auto is = [interface](const wl_interface& wanted) { return std::strcmp(interface, wanted.name) == 0; };
    // The null checks keep the first global of each kind; later duplicates are ignored.
    if (is(wl_compositor_interface) && !self->compositor_) {
        // Version 4 brings damage in buffer coordinates.
        if (version >= 4)
            BindGlobal(self->compositor_, registry, name, &wl_compositor_interface, version, 4);
    } else if (is(wl_shm_interface) && !self->shm_) {
        BindGlobal(self->shm_, registry, name, &wl_shm_interface, version, 1);
    } else if (is(xdg_wm_base_interface) && !self->wmBase_) {
        BindGlobal(self->wmBase_, registry, name, &xdg_wm_base_interface, version, 2);
        static const xdg_wm_base_listener listener = {&WaylandConnection::Ping};
        xdg_wm_base_add_listener(self->wmBase_.get(), &listener, self);
    } else if (is(wl_seat_interface) && !self->seat_) {
        BindGlobal(self->seat_, registry, name, &wl_seat_interface, version, 5);
        static const wl_seat_listener listener = {&WaylandConnection::SeatCapabilitiesChanged,
                                                  [](void*, wl_seat*, const char*) {}};
        wl_seat_add_listener(self->seat_.get(), &listener, self);
    } else if (is(zxdg_decoration_manager_v1_interface) && !self->decorationManager_) {
        BindGlobal(self->decorationManager_, registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (is(wp_viewporter_interface) && !self->viewporter_) {
        BindGlobal(self->viewporter_, registry, name, &wp_viewporter_interface, version, 1);
    } else if (is(wp_fractional_scale_manager_v1_interface) && !self->fractionalScale_) {
        BindGlobal(self->fractionalScale_, registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (is(wl_output_interface) && version >= 2) {
        auto output = std::make_unique<Output>();
        BindGlobal(output->output, registry, name, &wl_output_interface, version, 3);
        output->name = name;
        // Only the scale event is handled; the last two entries belong to events from version 4
        // on, which a binding at version 3 at most never receives.
        static const wl_output_listener listener = {
            [](void*, wl_output*, int, int, int, int, int, const char*, const char*, int) {},
            [](void*, wl_output*, unsigned, int, int, int) {},
            [](void*, wl_output*) {},
            &WaylandConnection::OutputScaleChanged,
            nullptr,
            nullptr,
        };
        // The data is the Output itself; held through unique_ptr, its address stays fixed as the
        // vector grows.
        wl_output_add_listener(output->output.get(), &listener, output.get());
        self->outputs_.push_back(std::move(output));
    }
}

void WaylandConnection::GlobalRemove(void* data, wl_registry*, unsigned name)
{
    auto& outputs = static_cast<WaylandConnection*>(data)->outputs_;
    // Only outputs are matched, so removing any other global changes nothing.
    std::erase_if(outputs, [name](const std::unique_ptr<Output>& output) { return output->name == name; });
}

void WaylandConnection::Ping(void*, xdg_wm_base* base, unsigned serial) { xdg_wm_base_pong(base, serial); }

void WaylandConnection::OutputScaleChanged(void* data, wl_output*, int scale)
{
    // A scale below 1 counts as 1.
    static_cast<Output*>(data)->scale = std::max(scale, 1);
}

void WaylandConnection::SeatCapabilitiesChanged(void* data, wl_seat*, unsigned capabilities)
{
    auto* self = static_cast<WaylandConnection*>(data);
    self->seatCapabilities_ = capabilities;
    // Capabilities come during Connect's second roundtrip, before anyone can subscribe; they are
    // stored so they can be read later.
    if (self->seatChanged_)
        self->seatChanged_(capabilities);
}

int WaylandConnection::OutputScale(const wl_output* output) const
{
    // Starts at 1, so an unknown output gives 1; with a null output and outputs at scales 1 and 2
    // the result is 2.
    int scale = 1;
    for (const auto& known : outputs_)
        if (!output || known->output.get() == output)
            scale = std::max(scale, known->scale);
    return scale;
}

bool WaylandConnection::Flush()
{
    // A full socket (EAGAIN) is no failure: the rest goes out with the next flush.
    return wl_display_flush(display_.get()) >= 0 || errno == EAGAIN;
}

bool WaylandConnection::Pump()
{
    wl_display* display = display_.get();
    // prepare_read fails while events are still queued; those are dispatched first, then preparing
    // is tried again.
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    if (!Flush()) {
        // A prepared read must be cancelled or read before returning.
        wl_display_cancel_read(display);
        return false;
    }
    pollfd ready{Descriptor(), POLLIN, 0};
    // A zero timeout never waits; with nothing to read, the prepared read is cancelled.
    if (poll(&ready, 1, 0) > 0) {
        if (wl_display_read_events(display) < 0 && errno != EAGAIN)
            return false;
    } else {
        wl_display_cancel_read(display);
    }
    // Runs the handlers of what was just read; the error check catches failures set during
    // reading.
    return wl_display_dispatch_pending(display) >= 0 && wl_display_get_error(display) == 0;
}

std::string WaylandConnection::Failure() const
{
    const int error = wl_display_get_error(display_.get());
    // The logged line is preferred because it carries the compositor's message; otherwise the
    // interface, object id and code are built into one.
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        unsigned id = 0;
        const unsigned code = wl_display_get_protocol_error(display_.get(), &interface, &id);
        if (!LastLogged().empty())
            return "Wayland protocol error: " + LastLogged();
        return "Wayland protocol error: " + std::string(interface ? interface->name : "unknown") + "@" +
               std::to_string(id) + ": error " + std::to_string(code);
    }
    // No recorded error, a broken pipe and a reset connection are all reported as the compositor
    // closing.
    if (error == 0 || error == EPIPE || error == ECONNRESET)
        return "the Wayland compositor closed the connection";
    return std::string("lost the connection to the Wayland compositor: ") + std::strerror(error);
}

} // namespace tuvralin
