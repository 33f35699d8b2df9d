/*
 * Plays one simulated session from plan to result. The planned scenario is written into the run
 * folder and read back, then a headless run plays it while each trace line goes to a TraceTally
 * that fills the result. The preferences left in the world are copied out before the world is
 * destroyed, and the tally is finished after it.
 */
#include "app/simulate/SessionRunner.h"
#include "app/simulate/RunFolder.h"

#include "app/GameSetup.h"
#include "app/headless/HeadlessRun.h"
#include "app/headless/ScenarioReader.h"
#include "app/simulate/SessionPlan.h"
#include "engine/core/DataFolder.h"
#include "engine/scene/World.h"
#include "services/BuildSettings.h"

#include <cstdio>

namespace app::simulate {

// The cohort, steps, game and build settings are kept as references, so they must outlive the
// runner; the two paths are its own copies.
SessionRunner::SessionRunner(const Cohort& cohort, const std::filesystem::path& runFolder,
                             std::filesystem::path dataFolder, const StepRegistry& steps, const GameSetup& game,
                             const services::BuildSettings& build)
    : cohort_(cohort),
      runFolder_(runFolder),
      dataFolder_(std::move(dataFolder)),
      steps_(steps),
      game_(game),
      build_(build) {}

// Zero padding makes the names sort as text by player and then session, up to player 999999 and
// session 999.
std::string SessionRunner::ScenarioName(int player, int session) {
    char name[64];
    std::snprintf(name, sizeof name, "scenarios/p%06d-s%03d.json", player, session);
    return name;
}

// Reverses the copy at the end of Play: integers and strings come back as entries, and a value of
// another JSON type is skipped.
std::vector<engine::Preferences::Entry> PrefsOf(const engine::Json& endPrefs) {
    std::vector<engine::Preferences::Entry> prefs;
    for (const auto& [key, value] : endPrefs.items()) {
        if (value.is_number_integer())
            prefs.emplace_back(key, value.get<int>());
        else if (value.is_string())
            prefs.emplace_back(key, value.get<std::string>());
    }
    return prefs;
}

engine::Result<SessionResult> SessionRunner::Play(int player, int session,
                                                  const std::vector<engine::Preferences::Entry>& prefs) {
    SessionPlan plan = PlanSession(cohort_, player, session, prefs);
    const std::string name = ScenarioName(player, session);
    const std::filesystem::path file = runFolder_ / name;
    if (engine::Status written = WriteWholeFile(file, plan.scenario.dump() + "\n"); !written)
        return engine::Failure{written.error()};
    // What is played is the file's content, not the plan in memory, so a replay of the file starts
    // from the same scenario.
    auto scenario = ScenarioReader(steps_, build_).ReadFile(file);
    if (!scenario) return engine::Failure{"generated scenario refused: " + scenario.error()};

    std::error_code ec;
    std::filesystem::remove_all(dataFolder_, ec);
    std::filesystem::create_directories(dataFolder_, ec);
    if (ec) return engine::Failure{dataFolder_.string() + ": " + ec.message()};
    engine::DataFolder::Set(dataFolder_);

    SessionResult result;
    result.player = player;
    result.session = session;
    const DeviceProfile& device = cohort_.devices[static_cast<size_t>(plan.profile.device)];
    result.device = device.name;
    result.deviceClass = device.deviceClass;
    result.skill = kPilotSkillNames[static_cast<size_t>(plan.profile.skill)];
    result.scenario = name;
    // Holds a reference to `result` and is itself referenced by the trace sink, so both are
    // declared before the run and outlive it.
    TraceTally tally(result, dataFolder_.string());

    HeadlessRun::Options o;
    o.scenario = std::move(*scenario);
    o.build = build_;
    o.dataDir = dataFolder_;
    o.traceSink = [&tally](const std::string& line) { tally.Line(line); };
    {
        HeadlessRun run(std::move(o), steps_, game_);
        if (engine::Status started = run.Start(); !started) return engine::Failure{started.error()};
        run.RunToEnd();
        // Must happen while the run is alive, since the entries belong to its world.
        for (const auto& [key, value] : run.world().prefs().Entries()) {
            if (const int* i = std::get_if<int>(&value))
                result.endPrefs[key] = *i;
            else
                result.endPrefs[key] = std::get<std::string>(value);
        }
    }  // the world goes, and with it the trace's last lines
    tally.Finish();
    return result;
}

}  // namespace app::simulate
