// The game's own cost: the busiest shipped level (pickups, a laser, a portal, meteors, a missile,
// mines) stepped headless with the autopilot flying it, one frame at a time and as a whole minute,
// and every shipped level flown from its start to its end. The counter x_real_time is simulated
// seconds per wall-clock second.
#include "engine/core/Preferences.h"
#include "engine/scene/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/LevelWatcher.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/player/Player.h"
#include "game/level/GameScene.h"
#include "services/sandbox/SandboxServices.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;     // a frame of exactly one physics step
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

// The game scene at a level (0 is the first template), the autopilot at the controls.
std::unique_ptr<engine::World> AutopilotAt(int level) {
    auto world = std::make_unique<engine::World>(7);
    world->prefs().SetInt("levelNo", level);
    world->prefs().SetInt("levelNo_UI", level + 1);
    services::SandboxServices::Install(*world);
    world->SetBuildList({game::GameScene::Definition(Levels())});
    world->LoadScene(0);
    game::Autopilot::Install(*world);
    return world;
}

std::unique_ptr<engine::World> BusiestLevel() { return AutopilotAt(kBusiestLevel); }

void BM_BusiestLevelFrame(benchmark::State& state) {
    if (static_cast<int>(Levels().size()) <= kBusiestLevel) {
        state.SkipWithError("the shipped levels did not load");
        return;
    }
    auto world = BusiestLevel();
    // Into the thick of it: the meteors are falling and the missile is on its way.
    for (int i = 0; i < 8 * 60; ++i) world->Step(kFrame);
    for (auto _ : state) world->Step(kFrame);
    state.counters["x_real_time"] =
        benchmark::Counter(kFrame * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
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
    state.counters["x_real_time"] =
        benchmark::Counter(kFrame * kFrames * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutopilotMinute)->Unit(benchmark::kMillisecond);

// One shipped level flown by the autopilot from its start until it is won, lost or skipped: the
// level's frames and nothing else (loading the scene is not timed).
void BM_Level(benchmark::State& state) {
    const auto level = static_cast<int>(state.range(0));
    if (static_cast<int>(Levels().size()) <= level) {
        state.SkipWithError("the shipped levels did not load");
        return;
    }
    constexpr int kMaxFrames = 150 * 60;
    double simulated = 0.0;
    bool won = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = AutopilotAt(level);
        game::LevelWatcher& watcher = game::LevelWatcher::Install(*world);
        state.ResumeTiming();
        int frames = 0;
        while (watcher.outcomes().empty() && frames < kMaxFrames) {
            world->Step(kFrame);
            ++frames;
        }
        state.PauseTiming();
        simulated += kFrame * frames;
        won = won && !watcher.outcomes().empty() && watcher.outcomes()[0].result == game::LevelOutcome::Result::Won;
        world.reset();
        state.ResumeTiming();
    }
    if (!won) state.SkipWithError("the autopilot did not win the level");
    state.counters["x_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["sim_s"] = simulated / static_cast<double>(state.iterations());
}
// Registered in main, once per level the content holds.
void RegisterLevels() {
    for (size_t level = 0; level < Levels().size(); ++level)
        benchmark::RegisterBenchmark("BM_Level", BM_Level)
            ->Arg(static_cast<int64_t>(level))
            ->Unit(benchmark::kMillisecond);
}

// The first level with nobody at the controls, for the scale cases below.
std::unique_ptr<engine::World> FirstLevel() {
    auto world = std::make_unique<engine::World>(7);
    services::SandboxServices::Install(*world);
    world->SetBuildList({game::GameScene::Definition(Levels())});
    world->LoadScene(0);
    for (int i = 0; i < 10; ++i) world->Step(kFrame);
    return world;
}

// A body grown to N segments at once (the scenario's `collect` step: N pickups eaten in one frame,
// each with its wave along the body), then its frames (one physics step each) while it lies on the
// ground and the waves run. Per segment the cost must stay flat from a short body to a very long one.
void BM_LongBodyFrame(benchmark::State& state) {
    const auto segments = static_cast<int>(state.range(0));
    if (Levels().empty()) {
        state.SkipWithError("the shipped levels did not load");
        return;
    }
    auto world = FirstLevel();
    if (!game::Player::instance) {
        state.SkipWithError("no player");
        return;
    }
    // The chain grows backwards along the ground, far past the level's own: no bounds, a longer floor.
    if (engine::GameObject* bounds = world->FindObjectByName("Bounds")) world->DestroyImmediate(bounds);
    world->Build([&] {
        engine::GameObject& floor = world->CreateObject("LongFloor");
        floor.SetTag("Ground");
        floor.transform().SetPosition({0.0f, -0.5f, -4000.0f});
        floor.AddComponent<engine::BoxCollider>().size = {60.0f, 1.0f, 8000.0f};
    });
    for (int i = 0; i < segments; ++i) game::Player::instance->OnConsumption();
    for (int i = 0; i < 100; ++i) world->Step(kStep);
    for (auto _ : state) world->Step(kStep);
    if (!game::Player::instance ||
        game::Player::instance->ragdollController->RagdollJoints.size() < static_cast<size_t>(segments))
        state.SkipWithError("the body did not keep its segments");
    state.counters["us_per_segment"] = benchmark::Counter(static_cast<double>(state.iterations()) * segments * 1e-6,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LongBodyFrame)->Arg(200)->Arg(1000)->Arg(10000)->Iterations(200)->Unit(benchmark::kMicrosecond);

// N static boxes (pillars of a crowded level) standing beside the first level's flight path,
// the body resting at the start: what the frame pays for objects that never move.
void BM_CrowdedLevelFrame(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    if (Levels().empty()) {
        state.SkipWithError("the shipped levels did not load");
        return;
    }
    auto world = FirstLevel();
    game::GameManager* gm = game::GameManager::instance;
    if (!gm || !gm->currentLevel) {
        state.SkipWithError("no level in play");
        return;
    }
    world->Build([&] {
        for (int i = 0; i < objects; ++i) {
            engine::GameObject& box = world->CreateObject("Crowd", gm->currentLevel.get());
            const float side = i % 2 == 0 ? -14.0f : 14.0f;
            box.transform().SetPosition({side + static_cast<float>(i % 7), 3.0f, 0.1f * static_cast<float>(i / 2)});
            box.AddComponent<engine::BoxCollider>().size = {0.8f, 6.0f, 0.08f};
        }
    });
    for (int i = 0; i < 60; ++i) world->Step(kFrame);
    for (auto _ : state) world->Step(kFrame);
}
BENCHMARK(BM_CrowdedLevelFrame)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterLevels();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
