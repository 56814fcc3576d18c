// Hides and shows a program's top-level window from outside, as a window manager does when the
// user minimises and restores it: the benchmark measures what the program does while unseen.
//
// usage: bench-window wait TITLE        waits up to 15 s for the mapped window, prints its id
//        bench-window hide TITLE        unmaps that window, checks it is gone, prints its id
//        bench-window show ID TITLE     maps the window again, checks it is back under TITLE
// (DISPLAY names the X server.)

#include "X11Probe.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int WaitMilliseconds = 15000;
constexpr int SettleMilliseconds = 5000;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "bench-window: %s\n", message.c_str());
    return 1;
}

int Usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "bench-window: %s (usage: bench-window wait TITLE | hide TITLE | show ID TITLE)\n",
                 problem.c_str());
    return 2;
}

bool ParseWindow(const char* text, std::uint32_t& window)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0' || errno != 0 || value == 0 || value > 0xffffffffUL || text[0] == '-')
        return false;
    window = static_cast<std::uint32_t>(value);
    return true;
}

// Whether FindWindow's answer for `title` becomes `wanted` (0: no mapped window) within the time.
bool Becomes(X11Probe& probe, const QString& title, std::uint32_t wanted)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < SettleMilliseconds) {
        if (probe.FindWindow(title) == wanted)
            return true;
        QThread::msleep(10);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage("no command");
    const std::string command = argv[1];
    const bool takesId = command == "show";
    if (command != "wait" && command != "hide" && command != "show")
        return Usage("unknown command " + command);
    if (argc != (takesId ? 4 : 3))
        return Usage("wrong number of arguments for " + command);
    std::uint32_t window = 0;
    if (takesId && !ParseWindow(argv[2], window))
        return Usage(std::string("not a window id: ") + argv[2]);
    const QString title = QString::fromUtf8(argv[takesId ? 3 : 2]);
    if (title.isEmpty())
        return Usage("the title is empty");

    const char* display = std::getenv("DISPLAY");
    X11Probe probe(QString::fromLocal8Bit(display ? display : ""));
    if (!probe.Connected())
        return Fail("cannot connect to the X server (is DISPLAY set?)");

    if (command == "show") {
        probe.Map(window);
        if (!Becomes(probe, title, window))
            return Fail("the window did not come back after mapping it");
        return 0;
    }
    window = probe.WaitForWindow(title, WaitMilliseconds);
    if (!window)
        return Fail("no mapped window titled " + std::string(argv[2]));
    if (command == "hide") {
        probe.Unmap(window);
        if (!Becomes(probe, title, 0))
            return Fail("the window is still mapped after unmapping it");
    }
    std::printf("%u\n", window);
    return 0;
}
