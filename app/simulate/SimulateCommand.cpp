#include "app/simulate/SimulateCommand.h"

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/GameWiring.h"
#include "app/headless/ScenarioReader.h"
#include "app/headless/StepRegistry.h"
#include "app/simulate/Cohort.h"
#include "app/simulate/CohortRun.h"
#include "app/simulate/RunFolder.h"
#include "services/BuildSettings.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

namespace app::simulate {

namespace {

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "skyworm: simulate: %s\n", message.c_str());
    return status;
}

bool ParseShard(const std::string& text, Shard& shard) {
    int i = 0, n = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d/%d%c", &i, &n, &tail) != 2 || n < 1 || i < 1 || i > n) return false;
    shard = {i, n};
    return true;
}

struct Options {
    std::string cohortFile, out, shard;
    std::vector<std::string> merge, compare;
    int jobs = 0;
    bool quiet = false;
};

int Simulate(const Options& options) {
    Shard shard;
    if (!options.shard.empty() && !ParseShard(options.shard, shard))
        return Fail(2, "--shard: expected I/N with 1 <= I <= N, got \"" + options.shard + "\"");
    if (options.cohortFile.empty()) return Fail(2, "a cohort file is needed (see skyworm simulate --help)");
    if (options.out.empty()) return Fail(2, "--out DIR is needed");

    std::string error;
    if (!WireGame(ContentFolder(), error)) return Fail(2, error);
    auto build = services::BuildSettings::Load(services::BuildSettings::DefaultFile());
    if (!build) return Fail(2, "build settings: " + build.error());
    const GameSetup& game = GameSetup::Registered();
    StepRegistry steps = StepRegistry::WithBuiltIns();
    if (game.addSteps) game.addSteps(steps);
    const ScenarioReader scenarios(steps, *build);

    auto cohort = ReadCohortFile(options.cohortFile, scenarios, &error);
    if (!cohort) {
        std::fprintf(stderr, "skyworm: %s\n", error.c_str());
        return 2;
    }
    CohortRun run{*cohort, options.out, shard, options.jobs, options.quiet};
    if (!run.Play(steps, game, *build, &error)) return Fail(1, error);
    std::vector<SessionResult> sessions;
    if (!run.Collect(sessions, &error)) return Fail(1, error);
    if (!WriteSessionLines(std::filesystem::path(options.out) / "sessions.jsonl", sessions, &error)) return Fail(1, error);
    return 0;
}

}  // namespace

void AddSimulateCommand(CommandLine& commandLine) {
    auto options = std::make_shared<Options>();
    CLI::App& cli = commandLine.AddCommand(
        "simulate", "play a cohort of simulated players through the game and the kit, headless, and report what they saw",
        [options] { return Simulate(*options); });
    cli.add_option("cohort", options->cohortFile, "the cohort file (JSON; see README.md)")->type_name("COHORT");
    cli.add_option("--out", options->out, "the run's folder: session lines, scenarios, report")->type_name("DIR");
    cli.add_option("--shard", options->shard, "play only shard I of N (1/4 ... 4/4)")->type_name("I/N");
    cli.add_option("--jobs", options->jobs, "worker processes (default: one per usable core)")
        ->type_name("N")
        ->check(CLI::Range(1, 4096));
    cli.add_flag("--quiet", options->quiet, "no progress line");
}

}  // namespace app::simulate
