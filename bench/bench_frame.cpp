/*
 * Measures what one world step costs, first with nothing added and then with many components that
 * each have a per-frame callback.
 */
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

namespace {

struct Ticker : engine::Component {
    float value = 0.0f;
    void Update() override { value += world().deltaTime(); }
};

void BM_EmptyFrame(benchmark::State& state) {
    engine::World world;
    for (auto _ : state) world.Step(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

// Per-frame cost of components with a per-frame callback; reported per component.
void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    engine::World world;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.CreateObject("ticker").AddComponent<Ticker>();
    // One untimed step keeps first-frame work out of the figure.
    world.Step(1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    // Inverting the rate gives time per component update: 1000 steps of 10000 components in 0.5 s
    // come to 50 ns.
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
