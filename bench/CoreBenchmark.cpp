// The animation core alone: AdvanceScene against a scene that does nothing, so the figure is
// the schedule, the checked arithmetic and the 40 virtual Line calls of every tick.

#include "Animation.h"

#include <benchmark/benchmark.h>

namespace {

// Out of line in the core's library, so the calls stay virtual as they are for the window.
class IdleScene final : public tuvralin::SceneOperations {
public:
    void SetImage4Left(double twips) override { benchmark::DoNotOptimize(twips); }
    void SetImage4Top(double twips) override { benchmark::DoNotOptimize(twips); }
    void SetImage4Picture(tuvralin::Holder holder) override { benchmark::DoNotOptimize(holder); }
    void SetLabel1Caption(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    void Line(double x1, double y1, double x2, double y2) override
    {
        benchmark::DoNotOptimize(x1);
        benchmark::DoNotOptimize(y1);
        benchmark::DoNotOptimize(x2);
        benchmark::DoNotOptimize(y2);
    }
};

constexpr int CycleTicks = 201;

// Whole cycles per iteration: every rule of the schedule is weighed as often as it runs.
void BM_AdvanceScene(benchmark::State& state)
{
    IdleScene scene;
    tuvralin::Animation animation(scene);
    animation.StartUp();
    for (int tick = 0; tick < 211; ++tick)  // past the longer first cycle
        animation.Tick();
    for (auto _ : state) {
        for (int tick = 0; tick < CycleTicks; ++tick)
            animation.AdvanceScene();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CycleTicks);
    state.counters["ns_per_tick"] = benchmark::Counter(
        static_cast<double>(state.iterations() * CycleTicks) * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdvanceScene);

} // namespace

BENCHMARK_MAIN();
