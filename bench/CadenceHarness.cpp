// The real window and its Timer1 on a real display for a fixed span: how many ticks the cartoon
// advances (late timer events run the ticks that fell due meanwhile) and how evenly the events
// come. Prints one JSON object with the ticks, the events, and the intervals' median, p99 and max.
//
// usage: bench-cadence [--seconds S] [--warmup S] [--stamps FILE] [--bare]
//   --stamps writes each tick's time in ms from the first, one a line, to find stalls.
//   --bare   times a QTimer of the same kind that does nothing and shows no window: what the
//            machine and Qt's timers give by themselves, to tell their stalls from the window's.

#include "EmbeddedPictures.h"
#include "Form1.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Stamps each Timer event of Timer1 as it is delivered, before the tick runs, so that the
// intervals show the timer's own regularity and not how long each tick took.
class TickStamps final : public QObject {
public:
    TickStamps(Clock::time_point start, Clock::duration span, std::function<std::uint64_t()> ticksRun)
        : start_(start)
        , end_(start + span)
        , ticksRun_(std::move(ticksRun))
    {
    }

    std::vector<Clock::time_point> stamps;
    std::uint64_t ticksAtStart = 0;  // ticks run before the first event of the span
    std::uint64_t ticksAtEnd = 0;    // ... and before the first event after it

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        const auto now = Clock::now();
        if (now >= end_) {
            ticksAtEnd = ticksRun_();
            QCoreApplication::quit();
        } else if (now >= start_) {
            if (stamps.empty())
                ticksAtStart = ticksRun_();
            stamps.push_back(now);
        }
        return false;
    }

private:
    Clock::time_point start_;
    Clock::time_point end_;
    std::function<std::uint64_t()> ticksRun_;
};

double Quantile(std::vector<double> sorted, double q)
{
    if (sorted.empty())
        return 0;
    const auto index = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

const char* TextArgument(int argc, char** argv, const char* name)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return nullptr;
}

double Argument(int argc, char** argv, const char* name, double fallback)
{
    const char* text = TextArgument(argc, argv, name);
    return text ? std::atof(text) : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = Argument(argc, argv, "--seconds", 60);
    const double warmup = Argument(argc, argv, "--warmup", 2);
    bool bare = false;
    for (int i = 1; i < argc; ++i)
        bare = bare || std::strcmp(argv[i], "--bare") == 0;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    tuvralin::Form1 form(tuvralin::EmbeddedPictures());
    QTimer bareTimer;
    bareTimer.setTimerType(form.Timer1().timerType());
    bareTimer.setInterval(form.Timer1().interval());
    QTimer& timer = bare ? bareTimer : form.Timer1();
    bool failed = false;
    QObject::connect(&form, &tuvralin::Form1::tickFailed, [&failed](const QString&) {
        failed = true;
        QCoreApplication::exit(1);
    });

    const auto start = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(warmup));
    // The bare timer runs no ticks: each of its events counts as one.
    std::uint64_t bareEvents = 0;
    QObject::connect(&bareTimer, &QTimer::timeout, [&bareEvents] { ++bareEvents; });
    TickStamps ticks(start, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
                     [&] { return bare ? bareEvents : form.Pacer().TicksRun(); });
    timer.installEventFilter(&ticks);
    if (bare) {
        form.Pacer().Stop();
        bareTimer.start();
    } else {
        form.show();
    }
    if (QApplication::exec() != 0 || failed || ticks.stamps.size() < 2) {
        std::fprintf(stderr, "bench-cadence: the window did not tick\n");
        return 1;
    }

    if (const char* path = TextArgument(argc, argv, "--stamps")) {
        if (std::FILE* file = std::fopen(path, "w")) {
            for (const auto stamp : ticks.stamps)
                std::fprintf(file, "%.3f\n",
                             std::chrono::duration<double, std::milli>(stamp - ticks.stamps.front()).count());
            std::fclose(file);
        }
    }

    std::vector<double> intervals;
    for (std::size_t i = 1; i < ticks.stamps.size(); ++i)
        intervals.push_back(std::chrono::duration<double, std::milli>(ticks.stamps[i] - ticks.stamps[i - 1]).count());
    std::sort(intervals.begin(), intervals.end());
    std::printf("{\"seconds\": %g, \"ticks\": %llu, \"events\": %zu, \"interval_ms\": {\"median\": %.3f, "
                "\"p99\": %.3f, \"max\": %.3f, \"min\": %.3f}, \"platform\": \"%s\", \"bare\": %s}\n",
                seconds, static_cast<unsigned long long>(ticks.ticksAtEnd - ticks.ticksAtStart), ticks.stamps.size(),
                Quantile(intervals, 0.5), Quantile(intervals, 0.99), intervals.back(),
                intervals.front(), qPrintable(QGuiApplication::platformName()), bare ? "true" : "false");
    return 0;
}
