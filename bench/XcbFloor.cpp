// The floor of showing this cartoon on X11: a plain xcb window of the client area's size that
// every 30 ms puts the rectangles the real program changes in that tick, with their pixels, and
// does nothing else. What it costs, itself and the X server together, is about the least any
// program can spend to get these frames to the screen over the core protocol.
//
// The rectangles come from the real scene: before any X connection, Qt's offscreen platform runs
// the program's Scene and Animation through one steady cycle (ticks 212 ... 412, the cycle the
// benchmark's GIF holds) and keeps each tick's region from Scene::Repaint() with the surface's
// pixels in it. Qt is gone before the first put; the loop is a timerfd read, xcb_put_image of
// each rectangle (ZPixmap, depth 24) and xcb_flush.
//
// usage: bench-xcb-floor [--seconds S]    (DISPLAY names the X server)
//   Runs until killed, or for S seconds and then prints the ticks it put and their area as JSON.
// usage: bench-xcb-floor --table
//   Prints the cycle's rectangles and pixels per tick as JSON and opens no window.

#include "EmbeddedPictures.h"
#include "QtLabelPainter.h"
#include "Scene.h"
#include "SceneTicks.h"

#include "Animation.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr int FirstTick = 212;  // the second cycle; the first one is longer
constexpr int CycleTicks = 201;
constexpr long TickNanoseconds = 30'000'000;
// Rows per put of the first whole frame: keeps each request well under the core protocol's
// 256 KiB, so the harness needs no BIG-REQUESTS.
constexpr int BandRows = 64;

struct Put {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint32_t> pixels;  // ZPixmap rows of 32-bit pixels, no padding
};

struct Cycle {
    Put first;  // the whole surface as it stands before the cycle's first tick
    std::vector<std::vector<Put>> ticks;
};

Put Pixels(const tuvralin::PixelBuffer& surface, const tuvralin::Rect& rect)
{
    Put put;
    put.x = static_cast<std::int16_t>(rect.left);
    put.y = static_cast<std::int16_t>(rect.top);
    put.width = static_cast<std::uint16_t>(rect.width);
    put.height = static_cast<std::uint16_t>(rect.height);
    put.pixels.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    for (int y = rect.top; y < rect.Bottom(); ++y) {
        const std::uint32_t* row = surface.Row(y) + rect.left;
        put.pixels.insert(put.pixels.end(), row, row + rect.width);
    }
    return put;
}

// The real scene's cycle, computed offscreen. Qt lives only inside this function.
Cycle SceneCycle(char* program)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    tuvralin::QtLabelPainter label;
    tuvralin::Scene scene(tuvralin::EmbeddedPictures(), label);
    tuvralin::Animation animation(scene);
    animation.StartUp();
    scene.RepaintArea(scene.Surface().Bounds());  // the window's first expose
    for (int tick = 1; tick < FirstTick; ++tick)
        tuvralin::RunTicks(animation, scene, 1);
    Cycle cycle;
    const tuvralin::PixelBuffer& surface = scene.Surface();
    cycle.first = Pixels(surface, surface.Bounds());
    for (int tick = 0; tick < CycleTicks; ++tick) {
        std::vector<Put> puts;
        for (const tuvralin::Rect& rect : tuvralin::RunTicks(animation, scene, 1))
            puts.push_back(Pixels(surface, rect.Intersected(surface.Bounds())));
        cycle.ticks.push_back(std::move(puts));
    }
    return cycle;
}

struct CycleArea {
    double rectsPerTick = 0;
    double pixelsPerTick = 0;
};

CycleArea Area(const Cycle& cycle)
{
    CycleArea area;
    for (const auto& puts : cycle.ticks) {
        area.rectsPerTick += static_cast<double>(puts.size());
        for (const Put& put : puts)
            area.pixelsPerTick += static_cast<double>(put.pixels.size());
    }
    area.rectsPerTick /= static_cast<double>(cycle.ticks.size());
    area.pixelsPerTick /= static_cast<double>(cycle.ticks.size());
    return area;
}

void Send(xcb_connection_t* connection, xcb_window_t window, xcb_gcontext_t gc, const Put& put)
{
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, put.width, put.height, put.x, put.y, 0, 24,
                  static_cast<std::uint32_t>(put.pixels.size() * sizeof(std::uint32_t)),
                  reinterpret_cast<const std::uint8_t*>(put.pixels.data()));
}

// A depth-24 screen whose ZPixmap pixels are 32-bit and in this machine's byte order: then the
// surface's RGB32 rows are the request's data as they are.
bool TakesSurfacePixels(const xcb_setup_t* setup, const xcb_screen_t* screen)
{
    if (screen->root_depth != 24)
        return false;
    const std::uint16_t one = 1;
    std::uint8_t firstByte = 0;
    std::memcpy(&firstByte, &one, 1);
    const bool littleEndian = firstByte == 1;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian)
        return false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == 24)
            return formats.data->bits_per_pixel == 32;
    return false;
}

int Fail(const char* message)
{
    std::fprintf(stderr, "bench-xcb-floor: %s\n", message);
    return 1;
}

int Play(const Cycle& cycle, double seconds)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return Fail("cannot connect to the X server (is DISPLAY set?)");
    }
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(connection, xcb_disconnect);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    if (!screen || !TakesSurfacePixels(setup, screen))
        return Fail("the screen is not depth 24 with 32-bit pixels in this machine's byte order");

    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t windowValues[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, cycle.first.width,
                      cycle.first.height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, windowValues);
    const std::string title = "bench-xcb-floor";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const std::uint32_t gcValues[] = {0};  // no GraphicsExpose events for the puts
    xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, gcValues);
    xcb_map_window(connection, window);
    xcb_flush(connection);

    // Puts before the window is viewable are lost: wait for its first expose.
    for (;;) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(connection), std::free);
        if (!event)
            return Fail("the X server closed the connection before the window was shown");
        if ((event->response_type & 0x7f) == XCB_EXPOSE)
            break;
    }
    // From here on the server sends nothing, so the loop never has events to read.
    const std::uint32_t noEvents[] = {XCB_EVENT_MASK_NO_EVENT};
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, noEvents);
    const Put& whole = cycle.first;
    for (int top = 0; top < whole.height; top += BandRows) {
        Put band;
        band.y = static_cast<std::int16_t>(top);
        band.width = whole.width;
        band.height = static_cast<std::uint16_t>(std::min<int>(BandRows, whole.height - top));
        const auto begin = whole.pixels.begin() + static_cast<std::ptrdiff_t>(top) * whole.width;
        band.pixels.assign(begin, begin + static_cast<std::ptrdiff_t>(band.height) * whole.width);
        Send(connection, window, gc, band);
    }
    xcb_flush(connection);

    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (timer < 0)
        return Fail("timerfd_create failed");
    itimerspec period{};
    period.it_interval.tv_nsec = TickNanoseconds;
    period.it_value.tv_nsec = TickNanoseconds;
    if (timerfd_settime(timer, 0, &period, nullptr) != 0) {
        close(timer);
        return Fail("timerfd_settime failed");
    }

    // As a 30 ms QTimer does, a late wake-up shows the next tick; missed ones are not made up.
    const long lastTick = seconds > 0 ? std::lround(seconds * 1e9 / static_cast<double>(TickNanoseconds)) : -1;
    long ticks = 0;
    std::size_t next = 0;
    while (lastTick < 0 || ticks < lastTick) {
        std::uint64_t expirations = 0;
        if (read(timer, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations)) {
            if (errno == EINTR)
                continue;
            close(timer);
            return Fail("reading the timerfd failed");
        }
        for (const Put& put : cycle.ticks[next])
            Send(connection, window, gc, put);
        if (xcb_flush(connection) <= 0 || xcb_connection_has_error(connection)) {
            close(timer);
            return Fail("lost the connection to the X server");
        }
        next = (next + 1) % cycle.ticks.size();
        ++ticks;
    }
    close(timer);
    const CycleArea area = Area(cycle);
    std::printf("{\"ticks\": %ld, \"rects_per_tick\": %.3f, \"pixels_per_tick\": %.1f}\n", ticks,
                area.rectsPerTick, area.pixelsPerTick);
    return 0;
}

int Usage(const char* problem)
{
    std::fprintf(stderr, "bench-xcb-floor: %s (usage: bench-xcb-floor [--seconds S] | --table)\n", problem);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 0;
    bool table = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0) {
            table = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            if (i + 1 >= argc)
                return Usage("--seconds needs a number");
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e6)
                return Usage("--seconds needs a positive number of seconds");
        } else {
            return Usage((std::string("unknown argument ") + argv[i]).c_str());
        }
    }
    if (table && seconds > 0)
        return Usage("--table opens no window, so it takes no --seconds");

    const Cycle cycle = SceneCycle(argv[0]);
    if (table) {
        const CycleArea area = Area(cycle);
        std::printf("{\"ticks\": %zu, \"rects_per_tick\": %.3f, \"pixels_per_tick\": %.1f, \"rects\": [",
                    cycle.ticks.size(), area.rectsPerTick, area.pixelsPerTick);
        for (std::size_t tick = 0; tick < cycle.ticks.size(); ++tick) {
            std::printf("%s[", tick ? ", " : "");
            for (std::size_t i = 0; i < cycle.ticks[tick].size(); ++i) {
                const Put& put = cycle.ticks[tick][i];
                std::printf("%s[%d, %d, %d, %d]", i ? ", " : "", put.x, put.y, put.width, put.height);
            }
            std::printf("]");
        }
        std::printf("]}\n");
        return 0;
    }
    return Play(cycle, seconds);
}
