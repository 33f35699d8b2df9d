/*
 * Runs the three forms of the simulate command: playing a cohort, merging the folders of its
 * shards, and comparing two finished runs. The parser fills one Options object, Simulate checks
 * the combination and loads the Environment, and one of Play, Merge or Compare does the work and
 * returns the exit status. Playing and merging both end in WriteResults, so a merged folder gets
 * the same three result files as a played one. Comparing rebuilds both reports from the stored
 * session lines. Messages go to stderr, and the comparison text alone goes to stdout.
 */
#include "app/simulate/SimulateCommand.h"

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/GameWiring.h"
#include "app/headless/ScenarioReader.h"
#include "app/headless/StepRegistry.h"
#include "app/simulate/Cohort.h"
#include "app/simulate/CohortRun.h"
#include "app/simulate/CohortReport.h"
#include "app/simulate/ReportHtml.h"
#include "app/simulate/RunFolder.h"
#include "services/BuildSettings.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace app::simulate {

namespace {

// Returns the status it is given, so a caller can report and leave in one statement.
int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "skyworm: simulate: %s\n", message.c_str());
    return status;
}

// The trailing %c catches leftover text: "2/4" converts two items and passes, "2/4x" converts
// three and is refused, as is "2/" with one. "0/4" and "5/4" fail the range test, because shards
// count from 1. `shard` is written only on success.
bool ParseShard(const std::string& text, Shard& shard) {
    int i = 0, n = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d/%d%c", &i, &n, &tail) != 2 || n < 1 || i < 1 || i > n) return false;
    shard = {i, n};
    return true;
}

// Filled by the command line parser. An empty string or list means the option was not given, which
// is how Simulate tells the modes apart.
struct Options {
    std::string cohortFile, out, shard;
    std::vector<std::string> merge, compare;
    int jobs = 0;
    bool quiet = false;
};

// What reading cohorts and playing sessions needs: the game wired, its steps and the build settings.
struct Environment {
    // Load must succeed before the rest is used: until then `game` is null, `build` holds its
    // defaults and `steps` has only the built-in ones.
    services::BuildSettings build;
    StepRegistry steps = StepRegistry::WithBuiltIns();
    const GameSetup* game = nullptr;

    // The game is wired first and its registered setup is fetched afterwards. The game's own steps
    // are added last, and only if it supplies a function for them.
    engine::Status Load() {
        if (engine::Status wired = WireGame(ContentFolder()); !wired) return wired;
        auto settings = services::BuildSettings::Load(services::BuildSettings::DefaultFile());
        if (!settings) return engine::Failure{"build settings: " + settings.error()};
        build = std::move(*settings);
        game = &GameSetup::Registered();
        if (game->addSteps) game->addSteps(steps);
        return {};
    }
    // Call after Load, so that the reader gets the loaded build settings and the game's steps as
    // well as the built-in ones.
    ScenarioReader Scenarios() const { return ScenarioReader(steps, build); }
};

// The cohort a run folder was made for.
engine::Result<Cohort> FolderCohort(const Environment& env, const std::filesystem::path& folder) {
    // The stored cohort.json goes through the same ReadCohort checks as any cohort JSON, with this
    // environment's scenario reader. A folder whose cohort text cannot be read is reported as not
    // being a run folder.
    auto text = RunFolder(folder).Cohort();
    if (!text) return engine::Failure{folder.string() + ": not the folder of a cohort run (no cohort.json)"};
    const std::string file = (folder / "cohort.json").string();
    auto json = engine::ParseJson(*text);
    if (!json) return engine::Failure{file + ": " + json.error()};
    return ReadCohort(*json, env.Scenarios()).Within(file);
}

// Collects each device class once, in the order the cohort first names it. Devices of classes
// "low", "high", "low" give the list "low", "high".
CohortReport ReportOf(const Cohort& cohort, const std::vector<SessionResult>& sessions) {
    std::vector<std::string> classes;
    for (const DeviceProfile& d : cohort.devices)
        if (std::find(classes.begin(), classes.end(), d.deviceClass) == classes.end()) classes.push_back(d.deviceClass);
    return CohortReport::Of(cohort.name, cohort.sessionsPerPlayer, classes, sessions);
}

// sessions.jsonl, summary.json and report.html of a finished run.
engine::Status WriteResults(const std::filesystem::path& folder, const Cohort& cohort,
                            const std::vector<SessionResult>& sessions) {
    // The session lines are written first and the HTML last, and the first failure stops the rest.
    // An error can therefore leave the earlier files in place without report.html.
    if (engine::Status written = WriteSessionLines(folder / "sessions.jsonl", sessions); !written) return written;
    const CohortReport report = ReportOf(cohort, sessions);
    if (engine::Status written = WriteWholeFile(folder / "summary.json", report.ToJson().dump(2) + "\n"); !written)
        return written;
    return WriteWholeFile(folder / "report.html", ReportHtml(report));
}

int Play(const Options& options, Environment& env) {
    // Keeps its default value when --shard is absent; ParseShard replaces it otherwise.
    Shard shard;
    if (!options.shard.empty() && !ParseShard(options.shard, shard))
        return Fail(2, "--shard: expected I/N with 1 <= I <= N, got \"" + options.shard + "\"");
    const ScenarioReader scenarios = env.Scenarios();
    // A cohort that cannot be read counts as bad input, hence status 2, while failures from
    // playing onwards give 1.
    auto cohort = ReadCohortFile(options.cohortFile, scenarios);
    if (!cohort) {
        std::fprintf(stderr, "skyworm: %s\n", cohort.error().c_str());
        return 2;
    }
    CohortRun run{*cohort, options.out, shard, options.jobs, options.quiet};
    if (engine::Status played = run.Play(env.steps, *env.game, env.build); !played) return Fail(1, played.error());
    // The report is made from the sessions collected from the run after playing has succeeded.
    auto sessions = run.Collect();
    if (!sessions) return Fail(1, sessions.error());
    if (engine::Status written = WriteResults(options.out, *cohort, *sessions); !written)
        return Fail(1, written.error());
    if (!options.quiet)
        std::fprintf(stderr, "simulate: report in %s\n", (std::filesystem::path(options.out) / "report.html").c_str());
    return 0;
}

// Shard folders into one: every player's sessions from the folder that has them all.
int Merge(const Options& options, Environment& env) {
    // Holds the cohort of the folder read last. Each folder is compared with the one before it,
    // which is enough to prove them all equal to the first. The loop finishes before the output
    // folder is prepared, so a mismatch leaves that folder untouched.
    std::optional<Cohort> cohort;
    for (const std::string& dir : options.merge) {
        std::error_code ec;
        // If the output folder does not exist yet, the call yields false and puts the error in
        // `ec`, which is ignored here: a missing folder cannot be one of the inputs.
        if (std::filesystem::equivalent(dir, options.out, ec))
            return Fail(2, "--out must be a folder of its own, not one of the merged ones (" + dir + ")");
        auto c = FolderCohort(env, dir);
        if (!c) return Fail(2, c.error());
        if (cohort && c->canonical != cohort->canonical)
            return Fail(2, dir + " holds the results of another cohort than " + options.merge.front());
        cohort = std::move(*c);
    }
    const RunFolder out(options.out);
    if (engine::Status prepared = out.Prepare(cohort->canonical); !prepared) return Fail(1, prepared.error());
    std::vector<SessionResult> sessions;
    // Going through player numbers in order makes the merged sessions ordered by player, whatever
    // the order of the folders on the command line.
    for (int p = 0; p < cohort->players; ++p) {
        std::vector<SessionResult> found;
        std::string from;
        for (const std::string& dir : options.merge) {
            std::vector<SessionResult> mine = RunFolder(dir).ReadPlayer(p, false);
            // Only a folder with all of a player's sessions counts. With 3 sessions per player, a
            // folder holding 2 is passed over, and one holding 4 is cut to the first 3.
            if (static_cast<int>(mine.size()) < cohort->sessionsPerPlayer) continue;
            mine.resize(static_cast<size_t>(cohort->sessionsPerPlayer));
            // The first complete copy is the one kept. A further complete copy must match it field
            // by field in JSON form; a difference stops the merge, since there would be no telling
            // which result to report.
            if (!found.empty()) {
                for (size_t i = 0; i < mine.size(); ++i)
                    if (engine::ToJson(mine[i]) != engine::ToJson(found[i]))
                        return Fail(1,
                                    "player " + std::to_string(p) + " played differently in " + from + " and " + dir);
                continue;
            }
            found = std::move(mine);
            from = dir;
        }
        if (found.empty()) return Fail(1, "player " + std::to_string(p) + " is missing or unfinished in every folder");
        std::error_code ec;
        std::filesystem::copy_file(RunFolder(from).PlayerFile(p), out.PlayerFile(p),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        // Session lines name their scenario relative to the run folder, so each file keeps its
        // relative path under the output folder and the names stay valid.
        for (const SessionResult& s : found)
            std::filesystem::copy_file(std::filesystem::path(from) / s.scenario, out.root() / s.scenario,
                                       std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) return Fail(1, options.out + ": " + ec.message());
        // The sessions are moved away only here, because the copying above still reads their
        // scenario names.
        for (SessionResult& s : found) sessions.push_back(std::move(s));
    }
    if (engine::Status written = WriteResults(options.out, *cohort, sessions); !written)
        return Fail(1, written.error());
    if (!options.quiet)
        std::fprintf(stderr, "simulate: %zu sessions of %d players merged; report in %s\n", sessions.size(),
                     cohort->players, (out.root() / "report.html").c_str());
    return 0;
}

int Compare(const Options& options, Environment& env) {
    // Both reports are computed anew from cohort.json and sessions.jsonl; summary.json is not
    // read. The two folders may hold different cohorts, as nothing here requires them to match.
    CohortReport reports[2];
    for (int i = 0; i < 2; ++i) {
        const std::string& dir = options.compare[static_cast<size_t>(i)];
        auto cohort = FolderCohort(env, dir);
        if (!cohort) return Fail(2, cohort.error());
        auto sessions = ReadSessionLines(std::filesystem::path(dir) / "sessions.jsonl");
        if (!sessions) return Fail(1, sessions.error() + " (is the run finished?)");
        reports[i] = ReportOf(*cohort, *sessions);
    }
    const std::string a = std::filesystem::path(options.compare[0]).filename().string();
    const std::string b = std::filesystem::path(options.compare[1]).filename().string();
    std::fputs(ComparisonText(reports[0], a, reports[1], b).c_str(), stdout);
    // --out is optional in this mode: without it the text on stdout is the whole result.
    if (!options.out.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.out, ec);
        const auto file = std::filesystem::path(options.out) / "compare.html";
        if (engine::Status written = WriteWholeFile(file, ComparisonHtml(reports[0], a, reports[1], b)); !written)
            return Fail(1, written.error());
        if (!options.quiet) std::fprintf(stderr, "simulate: comparison in %s\n", file.c_str());
    }
    return 0;
}

// All checks on the options come before Load, so a bad command line is refused without wiring the
// game.
int Simulate(const Options& options) {
    // Each comparison counts as 0 or 1, so the sum is the number of modes asked for. Both none and
    // two at once are refused.
    const int modes = !options.cohortFile.empty() + !options.merge.empty() + !options.compare.empty();
    if (modes != 1)
        return Fail(2, "expected one of COHORT, --merge DIR... or --compare DIR_A DIR_B (see skyworm simulate --help)");
    if (options.out.empty() && options.compare.empty()) return Fail(2, "--out DIR is needed");
    if (!options.compare.empty() && options.compare.size() != 2) return Fail(2, "--compare: expected two run folders");
    if (!options.merge.empty() && !options.shard.empty())
        return Fail(2, "--shard goes with a cohort, not with --merge");
    Environment env;
    if (engine::Status loaded = env.Load(); !loaded) return Fail(2, loaded.error());
    if (!options.merge.empty()) return Merge(options, env);
    if (!options.compare.empty()) return Compare(options, env);
    return Play(options, env);
}

}  // namespace

void AddSimulateCommand(CommandLine& commandLine) {
    // The parser writes into this object after this function has returned, and the command runs
    // later still. The callback's copy of the shared pointer keeps it alive until then.
    auto options = std::make_shared<Options>();
    CLI::App& cli = commandLine.AddCommand(
        "simulate",
        "play a cohort of simulated players through the game and the kit, headless, and report what they saw",
        [options] { return Simulate(*options); });
    cli.add_option("cohort", options->cohortFile, "the cohort file (JSON; see README.md)")->type_name("COHORT");
    cli.add_option("--out", options->out, "the run's folder: session lines, scenarios, summary.json, report.html")
        ->type_name("DIR");
    cli.add_option("--shard", options->shard, "play only shard I of N (1/4 ... 4/4)")->type_name("I/N");
    // The range applies to a value that was typed. Without the option `jobs` stays 0, a value the
    // user cannot enter, and so 0 can stand for the default.
    cli.add_option("--jobs", options->jobs, "worker processes (default: one per usable core)")
        ->type_name("N")
        ->check(CLI::Range(1, 4096));
    cli.add_option("--merge", options->merge, "merge the run folders of a cohort's shards into --out")
        ->type_name("DIR")
        ->expected(1, 100000);
    cli.add_option("--compare", options->compare, "compare two finished runs (with --out: also compare.html there)")
        ->type_name("DIR")
        ->expected(2);
    cli.add_flag("--quiet", options->quiet, "no progress line");
}

}  // namespace app::simulate
