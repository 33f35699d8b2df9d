/*
 * Declares the command line's options, binding each to a field of the options struct and chaining
 * its rules onto the declaration. Parsing happens later and writes through those references, so
 * the struct must outlive the parser. The handles of --headless and --autopilot are kept because
 * later options name them in their needs and excludes rules, so those two have to be declared
 * first.
 */
#include "app/AppOptions.h"

#include "app/CommandLine.h"
#include "app/headless/Scenario.h"

namespace app {

void DeclareOptions(CLI::App& cli, AppOptions& o) {
    CLI::Option* headless =
        cli.add_flag("--headless", o.headless, "run without a window, as fast as the machine allows");
    AddText(cli, "--scenario", o.scenarioFile, "FILE", "script the run (see README, content/scenarios/)");
    AddText(cli, "--trace", o.traceFile, "FILE", "write every service call, notice and log line as JSON lines");
    AddText(cli, "--transform-hashes", o.transformHashFile, "FILE",
            "write a hash of every body's placement after each fixed step")
        ->needs(headless);
    // The lower bound is written as uint64_t{0} because both bounds and the field must give the
    // template the same type; a plain 0 would be an int and not compile. This full range also
    // selects the "0 or more" wording of the refusal.
    AddWholeNumber(cli, "--seed", o.seed, uint64_t{0}, UINT64_MAX, "N", "seed of the run's random generator");
    AddText(cli, "--data-dir", o.dataDir, "DIR",
            "folder for preferences and records (default: $XDG_DATA_HOME/skyworm)");
    AddSeconds(cli, "--max-seconds", o.maxSeconds, Scenario::kMinSeconds, Scenario::kMaxSeconds,
               "stop a headless run after T simulated seconds");

    CLI::Option* autopilot =
        cli.add_flag("--autopilot", o.autopilot, "the built-in pilot plays the levels and reports each one")
            ->needs(headless);
    // The default in the usage text is not stored here: the field stays empty, and
    // MakeGameHeadlessMode fills in 20. The needs rules add up, so --levels calls for --autopilot,
    // which in turn calls for --headless.
    AddWholeNumber(cli, "--levels", o.levels, 1, 100000, "N", "how many levels the autopilot plays (default 20)")
        ->needs(autopilot);
    // The skills are the game's: the autopilot mode checks the name (GameModes.cpp).
    AddText(cli, "--pilot-skill", o.pilotSkill, "SKILL",
            "how well the autopilot plays: novice, casual or expert (default)")
        ->needs(autopilot);
    // The two modes exclude each other because MakeGameHeadlessMode looks at the autopilot first
    // and would pass over the replay file.
    AddText(cli, "--replay", o.replayFile, "FILE", "feed a recorded input file (InputRecords/) back as touches")
        ->needs(headless)
        ->excludes(autopilot);

    const std::string window = "Window (without --headless)";
    AddText(cli, "--screenshot", o.screenshotFile, "FILE",
            "draw the game off-screen, write the last frame to FILE (PNG) and exit")
        ->excludes(headless)
        ->group(window);
    AddWholeNumber(cli, "--frames", o.frames, 1, 1000000, "N", "stop after N frames (a screenshot's default: 120)")
        ->excludes(headless)
        ->group(window);
    AddWholeNumber(cli, "--level", o.level, 1, 1000000, "K", "start at level K (1 is the first)")
        ->excludes(headless)
        ->group(window);
    // A validator accepts by returning an empty string and refuses by returning the message. The
    // comparison is exact, so "High" is refused, while "auto", the field's default, may also be
    // given by name.
    CLI::Validator quality(
        [](std::string& text) {
            return text == "low" || text == "high" || text == "auto" ? std::string()
                                                                     : "expects low, high or auto, got '" + text + "'";
        },
        "");
    AddText(cli, "--quality", o.quality, "low|high",
            "what the scene draws: low or high (see README); default: chosen from the renderer")
        ->check(quality)
        ->excludes(headless)
        ->group(window);
}

}  // namespace app
