// The autopilot's own cost per physics step (its plan every planSeconds, amortised, and its
// steering), flying the busiest shipped level with a body of N segments and M extra pillars
// standing beside the flight path through the whole level: the cost must not grow with the
// body's length times the objects in the level.
#include "engine/core/Preferences.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/autopilot/Autopilot.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/level/GameScene.h"
#include "game/player/Player.h"
#include "services/sandbox/SandboxServices.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBusiestLevel = 19;

const std::vector<engine::TemplateRef>& Levels() {
    static std::vector<engine::TemplateRef> levels = [] {
        auto loaded = game::GameScene::LoadContent(std::filesystem::path(SKYWORM_SOURCE) / "content");
        if (!loaded) {
            std::fprintf(stderr, "bench_autopilot: %s\n", loaded.error().c_str());
            return std::vector<engine::TemplateRef>{};
        }
        return *loaded;
    }();
    return levels;
}

void BM_AutopilotStep(benchmark::State& state) {
    const auto segments = static_cast<size_t>(state.range(0));
    const int pillars = static_cast<int>(state.range(1));
    if (static_cast<int>(Levels().size()) <= kBusiestLevel) {
        state.SkipWithError("the shipped levels did not load");
        return;
    }
    engine::World world(7);
    world.prefs().SetInt("levelNo", kBusiestLevel);
    world.prefs().SetInt("levelNo_UI", kBusiestLevel + 1);
    auto services = services::SandboxServices::Install(world);
    world.SetBuildList({game::GameScene::Definition(Levels())});
    world.LoadScene(0);
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    // The body grows before the flight, resting on the ground.
    for (auto* body = game::Player::instance ? game::Player::instance->ragdollController.get() : nullptr;
         body && body->RagdollJoints.size() < segments;) {
        body->AddNewJoint();
        world.Step(kFrame);
    }
    game::Autopilot& pilot = game::Autopilot::Install(world);
    for (int i = 0; i < 3 * 60; ++i) world.Step(kFrame);

    game::GameManager* gm = game::GameManager::instance;
    engine::TemplateRef pillar = engine::Resources::Load("Pillar");
    if (!gm || !gm->currentLevel || !pillar || !game::Player::instance) {
        state.SkipWithError("no level in play");
        return;
    }
    for (int i = 0; i < pillars; ++i) {
        const float side = i % 2 == 0 ? -14.0f : 14.0f;
        const float z = 200.0f * static_cast<float>(i / 2) / static_cast<float>(pillars / 2 + 1);
        world.Instantiate(*pillar, {side, 3.0f, z}, glm::quat(1, 0, 0, 0), gm->currentLevel.get());
    }
    for (int i = 0; i < 60; ++i) world.Step(kFrame);  // the view has seen everything
    if (!game::Player::instance || game::Player::instance->ragdollController->RagdollJoints.size() < segments) {
        state.SkipWithError("the body did not keep its segments");
        return;
    }

    for (auto _ : state) pilot.FixedUpdate();
}
BENCHMARK(BM_AutopilotStep)
    ->ArgsProduct({{10, 100}, {0, 2000}})
    ->ArgNames({"segments", "pillars"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
