// The game's own cost: the busiest shipped level (pickups, a laser, a portal, meteors, a missile,
// mines) stepped headless with the autopilot flying it, one frame at a time and as a whole minute.
// The counter x_real_time is simulated seconds per wall-clock second.
#include "engine/core/Preferences.h"
#include "engine/scene/World.h"
#include "game/autopilot/Autopilot.h"
#include "game/level/GameScene.h"
#include "services/sandbox/SandboxServices.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBusiestLevel = 19;  // "Grand Tour"

const std::vector<engine::TemplateRef>& Levels() {
    static std::vector<engine::TemplateRef> levels = [] {
        auto loaded = game::GameScene::LoadContent(std::filesystem::path(SKYWORM_SOURCE) / "content");
        if (!loaded) {
            std::fprintf(stderr, "bench_levels: %s\n", loaded.error().c_str());
            return std::vector<engine::TemplateRef>{};
        }
        return *loaded;
    }();
    return levels;
}

// The game scene at the busiest level, the autopilot at the controls.
std::unique_ptr<engine::World> BusiestLevel() {
    auto world = std::make_unique<engine::World>(7);
    world->prefs().SetInt("levelNo", kBusiestLevel);
    world->prefs().SetInt("levelNo_UI", kBusiestLevel + 1);
    services::SandboxServices::Install(*world);
    world->SetBuildList({game::GameScene::Definition(Levels())});
    world->LoadScene(0);
    game::Autopilot::Install(*world);
    return world;
}

void BM_BusiestLevelFrame(benchmark::State& state) {
    if (static_cast<int>(Levels().size()) <= kBusiestLevel) {
        state.SkipWithError("the shipped levels did not load");
        return;
    }
    auto world = BusiestLevel();
    // Into the thick of it: the meteors are falling and the missile is on its way.
    for (int i = 0; i < 8 * 60; ++i) world->Step(kFrame);
    for (auto _ : state) world->Step(kFrame);
    state.counters["x_real_time"] = benchmark::Counter(kFrame * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMicrosecond);

void BM_AutopilotMinute(benchmark::State& state) {
    if (static_cast<int>(Levels().size()) <= kBusiestLevel) {
        state.SkipWithError("the shipped levels did not load");
        return;
    }
    constexpr int kFrames = 60 * 60;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = BusiestLevel();
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) world->Step(kFrame);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["x_real_time"] = benchmark::Counter(kFrame * kFrames * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutopilotMinute)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
