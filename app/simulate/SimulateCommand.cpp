#include "app/simulate/SimulateCommand.h"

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

}  // namespace

int RunSimulateCommand(const std::vector<std::string>& args) {
    CLI::App cli{"Plays a cohort of simulated players through the game and the kit, headless, and reports what they saw.",
                 "skyworm simulate"};
    std::string cohortFile, out, shardText;
    int jobs = 0;
    bool quiet = false;
    cli.add_option("cohort", cohortFile, "the cohort file (JSON)");
    cli.add_option("--out", out, "the run's folder: session lines, scenarios, report")->required();
    cli.add_option("--shard", shardText, "play only shard I of N (1/4 ... 4/4)");
    cli.add_option("--jobs", jobs, "worker processes (default: one per usable core)")->check(CLI::Range(1, 4096));
    cli.add_flag("--quiet", quiet, "no progress line");
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        return Fail(2, e.what());
    }
    Shard shard;
    if (!shardText.empty() && !ParseShard(shardText, shard))
        return Fail(2, "--shard: expected I/N with 1 <= I <= N, got \"" + shardText + "\"");
    if (cohortFile.empty()) return Fail(2, "a cohort file is needed");

    std::string error;
    auto build = services::BuildSettings::Load(services::BuildSettings::DefaultFile(), &error);
    if (!build) return Fail(2, "build settings: " + error);
    const GameSetup& game = GameSetup::Registered();
    StepRegistry steps = StepRegistry::WithBuiltIns();
    if (game.addSteps) game.addSteps(steps);
    const ScenarioReader scenarios(steps, *build);

    auto cohort = ReadCohortFile(cohortFile, scenarios, &error);
    if (!cohort) {
        std::fprintf(stderr, "skyworm: %s\n", error.c_str());
        return 2;
    }
    CohortRun run{*cohort, out, shard, jobs, quiet};
    if (!run.Play(steps, game, *build, &error)) return Fail(1, error);
    std::vector<SessionResult> sessions;
    if (!run.Collect(sessions, &error)) return Fail(1, error);
    if (!WriteSessionLines(std::filesystem::path(out) / "sessions.jsonl", sessions, &error)) return Fail(1, error);
    return 0;
}

}  // namespace app::simulate
