// The window's tick on Qt's offscreen platform with the real pictures, over whole cycles.
//
// BM_TickAndPaint is what one timer event costs in the running program: Form1::RunTick (the
// tick, the repaint of the surface and update() of the changed region) and then delivering the
// posted events, as the event loop does right after the timer event. That delivery is the
// UpdateRequest which update() posted: the widget repaint manager paints the region from the
// surface into the window's backing store and flushes it to the platform. Offscreen, the flush
// is a copy in memory; on X11 it is a transfer to the server, measured live by run-bench.
//
// BM_TickAndSurface leaves the widget out: the animation's tick and Scene::Repaint only, to
// split the cost between composing the surface and painting the widget.

#include "EmbeddedPictures.h"
#include "Form1.h"
#include "SceneView.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using tuvralin::EmbeddedPictures;
using tuvralin::Form1;

constexpr int CycleTicks = 201;

// Counts paint events of the client area, to check that each tick's paint really happens, and
// how much each one covers: that area is what the backing store then flushes to the screen.
class PaintCounter final : public QObject {
public:
    long paints = 0;
    long rects = 0;
    long long pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        ++paints;
        for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) {
            ++rects;
            pixels += static_cast<long long>(rect.width()) * rect.height();
        }
        return false;
    }
};

std::unique_ptr<Form1> ShownWindow()
{
    auto form = std::make_unique<Form1>(EmbeddedPictures());
    form->Pacer().Stop();  // ticks are driven by the benchmark
    form->show();
    QCoreApplication::processEvents();
    // Past the first cycle, which is longer, so that every block is a whole later cycle.
    for (int tick = 0; tick < 211; ++tick) {
        form->RunTick();
        QCoreApplication::sendPostedEvents();
    }
    return form;
}

void BM_TickAndPaint(benchmark::State& state)
{
    const auto form = ShownWindow();
    PaintCounter counter;
    form->ClientArea()->installEventFilter(&counter);
    for (auto _ : state) {
        for (int tick = 0; tick < CycleTicks; ++tick) {
            form->RunTick();
            QCoreApplication::sendPostedEvents();
        }
    }
    const auto ticks = static_cast<double>(state.iterations() * CycleTicks);
    state.counters["us_per_tick"] =
        benchmark::Counter(ticks * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["paints_per_tick"] = static_cast<double>(counter.paints) / ticks;
    state.counters["painted_rects_per_tick"] = static_cast<double>(counter.rects) / ticks;
    state.counters["painted_pixels_per_tick"] = static_cast<double>(counter.pixels) / ticks;
}
BENCHMARK(BM_TickAndPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_TickAndSurface(benchmark::State& state)
{
    const auto form = ShownWindow();
    for (auto _ : state) {
        for (int tick = 0; tick < CycleTicks; ++tick) {
            form->SceneAnimation().Tick();
            benchmark::DoNotOptimize(form->SceneElements().Repaint());
        }
    }
    const auto ticks = static_cast<double>(state.iterations() * CycleTicks);
    state.counters["us_per_tick"] =
        benchmark::Counter(ticks * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickAndSurface)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    // Always offscreen and at one device pixel per scene pixel, whatever the desktop is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
