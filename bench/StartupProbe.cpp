// Time from starting the program to its first frame on screen, as seen from the X server:
// the window exists, is mapped, and its client area shows the ladder's red. Starts the program
// several times, one after another, and prints one JSON object with every start's figures.
//
// usage: bench-startup PROGRAM [--runs N]   (DISPLAY names the X server)

#include "X11Probe.h"

#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr QRgb LadderRed = qRgb(255, 0, 0);
// The ladder in the client area, from its designed place and size in twips (9480, 1800, 1050, 5760).
constexpr QRect Image1Area{632, 120, 70, 384};
constexpr QSize ClientSize{747, 527};
constexpr auto GiveUp = std::chrono::seconds(15);

struct Start {
    double windowMs = -1;  // the window is mapped with its title
    double frameMs = -1;   // and shows the ladder
};

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool ShowsLadder(X11Probe& probe, std::uint32_t window)
{
    const QRect frame = probe.Geometry(window);
    if (frame.width() < ClientSize.width() || frame.height() < ClientSize.height())
        return false;
    // The client area is the bottom of the window, below the menu bar.
    const QPoint client(frame.left(), frame.bottom() + 1 - ClientSize.height());
    const QImage ladder = probe.Grab(Image1Area.translated(client));
    for (int y = 0; y < ladder.height(); ++y)
        for (int x = 0; x < ladder.width(); ++x)
            if ((ladder.pixel(x, y) & 0xffffff) == (LadderRed & 0xffffff))
                return true;
    return false;
}

bool Measure(X11Probe& probe, const char* program, Start& result)
{
    char* const arguments[] = {const_cast<char*>(program), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) != 0)
        return false;
    std::uint32_t window = 0;
    bool ok = false;
    while (Clock::now() - start < GiveUp) {
        if (!window) {
            window = probe.FindWindow(QStringLiteral("Тувралин"));
            if (window)
                result.windowMs = MillisecondsSince(start);
        }
        if (window && ShowsLadder(probe, window)) {
            result.frameMs = MillisecondsSince(start);
            ok = true;
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = 0;
            break;
        }
        // A short pause: fine enough for the figure, light enough not to slow the program down.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (pid) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-startup PROGRAM [--runs N]\n");
        return 2;
    }
    int runs = 5;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::atoi(argv[i + 1]);
    const char* display = std::getenv("DISPLAY");
    X11Probe probe(QString::fromLocal8Bit(display ? display : ""));
    if (!probe.Connected()) {
        std::fprintf(stderr, "bench-startup: cannot connect to the X server\n");
        return 1;
    }
    // One start that is not counted: it brings the program and Qt's libraries into the cache.
    std::vector<Start> starts;
    for (int i = 0; i <= runs; ++i) {
        Start start;
        if (!Measure(probe, argv[1], start)) {
            std::fprintf(stderr, "bench-startup: the window never showed the ladder\n");
            return 1;
        }
        if (i > 0)
            starts.push_back(start);
    }
    std::printf("{\"window_ms\": [");
    for (std::size_t i = 0; i < starts.size(); ++i)
        std::printf("%s%.2f", i ? ", " : "", starts[i].windowMs);
    std::printf("], \"first_frame_ms\": [");
    for (std::size_t i = 0; i < starts.size(); ++i)
        std::printf("%s%.2f", i ? ", " : "", starts[i].frameMs);
    std::printf("]}\n");
    return 0;
}
