// The cohort simulator's throughput: ten-minute sessions of the baseline cohort played one after
// another in this process (one core), each an ordinary scenario run with its trace counted.
// sessions_per_s is per core; `skyworm simulate` runs one such worker per core.
#include "app/GameSetup.h"
#include "app/GameWiring.h"
#include "app/headless/ScenarioReader.h"
#include "app/headless/StepRegistry.h"
#include "app/simulate/Cohort.h"
#include "app/simulate/SessionRunner.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "services/BuildSettings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

void BM_TenMinuteSession(benchmark::State& state) {
    engine::Log::SetStderrSink(false);
    if (engine::Status wired = app::WireGame(app::ContentFolder()); !wired) {
        state.SkipWithError(wired.error().c_str());
        return;
    }
    auto build = services::BuildSettings::Load(services::BuildSettings::DefaultFile());
    const app::GameSetup& game = app::GameSetup::Registered();
    app::StepRegistry steps = app::StepRegistry::WithBuiltIns();
    if (game.addSteps) game.addSteps(steps);
    const app::ScenarioReader scenarios(steps, *build);
    auto json = engine::ReadJsonFile(app::ContentFolder() / "cohorts" / "baseline.json");
    if (!build || !json) {
        state.SkipWithError("the build settings or the baseline cohort cannot be read");
        return;
    }
    (*json)["behaviour"]["sessionMinutes"] = 10;
    auto cohort = app::simulate::ReadCohort(*json, scenarios);
    if (!cohort) {
        state.SkipWithError(cohort.error().c_str());
        return;
    }
    // The process id in the name gives each running benchmark process its own folder, so the
    // cleanup at the end doesn't delete the files of another one running beside it.
    const auto folder =
        std::filesystem::temp_directory_path() / ("skyworm-bench-simulate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "scenarios");
    app::simulate::SessionRunner runner(*cohort, folder, folder / "data", steps, game, *build);
    int player = 0;
    double simulated = 0;
    for (auto _ : state) {
        // The player number rises with each iteration, so the eight iterations play players 0 to 7
        // rather than one player eight times.
        auto result = runner.Play(player++, 0, {});
        if (!result) {
            state.SkipWithError(result.error().c_str());
            break;
        }
        simulated += result->seconds;
    }
    // A failed session leaves the loop by break, not return, so the folder is removed in that case
    // too.
    std::filesystem::remove_all(folder);
    state.counters["sessions_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Adds up the seconds each result reports instead of assuming ten minutes each. kIsRate
    // divides by elapsed time: eight sessions of 600 s finished in 4 s would give 1200 here and 2
    // for sessions_per_s.
    state.counters["x_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
// UseRealTime makes both rates divide by wall-clock time instead of CPU time, so time spent
// waiting on files counts.
BENCHMARK(BM_TenMinuteSession)->Unit(benchmark::kSecond)->Iterations(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
