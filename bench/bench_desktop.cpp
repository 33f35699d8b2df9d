#include "app/GameSetup.h"
#include "app/GameWiring.h"
#include "app/desktop/DesktopRun.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

// Frame time of the desktop front end at the phone's 540x960: one frame is the world's step plus
// the picture (scene, glow, UI) drawn off-screen and finished on the GPU. Run it under Xvfb with
// Mesa's software renderer for the figure in the docs:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a build/release/bench/bench_desktop
namespace {

constexpr int kWarmUpFrames = 90;  // into the level: the player is spawned and flying

void BM_DesktopFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    app::DesktopRun::Options o;
    o.setup.seed = 3;
    o.setup.prefs = {{"levelNo", level - 1}, {"levelNo_UI", level}};
    o.offscreen = true;
    o.audio = false;
    o.userAnswersKitScreens = false;  // nobody is there to close the consent form
    app::DesktopRun run(o, app::GameSetup::Registered());
    std::string error;
    if (run.Start(&error) != app::DesktopRun::StartResult::Ok) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    if (!run.FramesUntilPlaying(1.0f / 60.0f, 120.0)) {
        state.SkipWithError("the game never reached its levels");
        return;
    }
    // A finger held down and dragged, as in play, so the flames burn while frames are timed.
    auto& input = run.world().System<engine::InputSystem>();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        if (i == 30) input.FeedTouch(engine::TouchPhase::Press, 270, 300);
        if (i == 32) input.FeedTouch(engine::TouchPhase::Move, 300, 420);
        run.Frame(1.0f / 60.0f);
    }
    run.WaitForGpu();

    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run.Frame(1.0f / 60.0f);
        run.WaitForGpu();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2] * 1000.0;
    state.counters["p95_ms"] = frames.empty() ? 0.0 : frames[frames.size() * 95 / 100] * 1000.0;
    const app::RenderStats& drawn = run.renderStats();
    state.counters["shapes"] = drawn.meshes;
    state.counters["particles"] = drawn.particles;
    state.counters["lines"] = drawn.lines;
}

int LevelCount() {
    const auto doc = engine::ReadJsonFile(app::ContentFolder() / "levels" / "manifest.json");
    if (!doc || !doc->contains("levels")) return 1;
    return static_cast<int>((*doc)["levels"].size());
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrSink(false);
    std::string error;
    if (!app::WireGame(app::ContentFolder(), error)) {
        std::fprintf(stderr, "bench_desktop: %s\n", error.c_str());
        return 2;
    }
    benchmark::RegisterBenchmark("BM_DesktopFrame", BM_DesktopFrame)
        ->DenseRange(1, LevelCount())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
