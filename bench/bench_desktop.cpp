#include "app/GameSetup.h"
#include "app/GameWiring.h"
#include "app/desktop/DesktopRun.h"
#include "app/desktop/SceneRenderer.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

// Frame time of the desktop front end at the phone's 540x960: one frame is the world's step plus
// the picture (shadow map, scene, glow, UI) drawn off-screen and finished on the GPU; step_ms and
// step_share_pct say how much of it the world's step takes. Run it under Xvfb with Mesa's
// software renderer for the figure in the docs (--quality=low|high|auto as the window takes it):
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a build/release/bench/bench_desktop [--quality=high]
// cpu_ms is the drawing thread's CPU time of a frame, scene_cpu_ms the scene's share of it and
// ui_cpu_ms the rest after the step. With LP_NUM_THREADS=0 llvmpipe rasterises on that thread, so
// these count the whole frame's work and hardly move with the machine's load. --passes waits for
// the GPU after each pass of the scene and reports each pass's median as pass_<name>_ms (the
// waits make the frame itself slower: read the frame figures from a run without it).
namespace {

app::RenderQuality gQuality = app::RenderQuality::Auto;
bool gPasses = false;

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
constexpr int kWarmUpFrames = 90;  // into the level: the player is spawned and flying

void BM_DesktopFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    app::DesktopRun::Options o;
    o.setup.seed = 3;
    o.setup.prefs = {{"levelNo", level - 1}, {"levelNo_UI", level}};
    o.offscreen = true;
    o.audio = false;
    o.quality = gQuality;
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
    run.scene().ProfilePasses(gPasses);

    constexpr size_t kPasses = static_cast<size_t>(app::ScenePass::Count);
    std::vector<double> frames, steps, cpu, scene, ui;
    std::array<std::vector<double>, kPasses> passes;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = app::ThreadCpuSeconds();
        run.Frame(1.0f / 60.0f);
        run.WaitForGpu();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpuSeconds = app::ThreadCpuSeconds() - cpuStart;
        state.SetIterationTime(seconds);
        const app::RenderStats& drawn = run.renderStats();
        frames.push_back(seconds);
        steps.push_back(run.lastStepSeconds());
        cpu.push_back(cpuSeconds);
        scene.push_back(drawn.cpuSeconds);
        ui.push_back(cpuSeconds - drawn.cpuSeconds - run.lastStepSeconds());
        for (size_t p = 0; p < kPasses; ++p) passes[p].push_back(drawn.passSeconds[p]);
    }
    double frameTotal = 0.0, stepTotal = 0.0;
    for (size_t i = 0; i < frames.size(); ++i) {
        frameTotal += frames[i];
        stepTotal += steps[i];
    }
    state.counters["median_ms"] = Median(frames) * 1000.0;
    std::sort(frames.begin(), frames.end());
    state.counters["p95_ms"] = frames.empty() ? 0.0 : frames[frames.size() * 95 / 100] * 1000.0;
    // The world's step (physics, game, kit) against the whole drawn frame.
    state.counters["step_ms"] = Median(steps) * 1000.0;
    state.counters["step_share_pct"] = frameTotal > 0.0 ? 100.0 * stepTotal / frameTotal : 0.0;
    state.counters["cpu_ms"] = Median(cpu) * 1000.0;
    state.counters["scene_cpu_ms"] = Median(scene) * 1000.0;
    state.counters["ui_cpu_ms"] = Median(ui) * 1000.0;
    if (gPasses)
        for (size_t p = 0; p < kPasses; ++p)
            state.counters[std::string("pass_") + app::ScenePassName(static_cast<app::ScenePass>(p)) + "_ms"] =
                Median(passes[p]) * 1000.0;
    const app::RenderStats& drawn = run.renderStats();
    state.counters["shapes"] = drawn.meshes;
    state.counters["particles"] = drawn.particles;
    state.counters["lines"] = drawn.lines;
    state.counters["sprites"] = drawn.sprites;
    state.counters["draws"] = drawn.drawCalls;
}

int LevelCount() {
    const auto doc = engine::ReadJsonFile(app::ContentFolder() / "levels" / "manifest.json");
    if (!doc || !doc->contains("levels")) return 1;
    return static_cast<int>((*doc)["levels"].size());
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrSink(false);
    // --quality=low|high|auto, as the window takes it, and --passes; the rest is Google Benchmark's.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--passes") {
            gPasses = true;
        } else if (arg.rfind("--quality=", 0) == 0) {
            const auto quality = app::ParseRenderQuality(arg.substr(10));
            if (!quality) {
                std::fprintf(stderr, "bench_desktop: --quality takes low, high or auto\n");
                return 2;
            }
            gQuality = *quality;
        } else {
            continue;
        }
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    if (engine::Status wired = app::WireGame(app::ContentFolder()); !wired) {
        std::fprintf(stderr, "bench_desktop: %s\n", wired.error().c_str());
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
