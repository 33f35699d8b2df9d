#pragma once
#include "app/simulate/Cohort.h"
#include "app/simulate/SessionResult.h"
#include "engine/core/Preferences.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {
class StepRegistry;
struct GameSetup;
}  // namespace app
namespace services {
struct BuildSettings;
}

namespace app::simulate {

// Plays sessions of a cohort one after another in this process, each an ordinary headless
// scenario run in a world of its own: the session's scenario is written to the run's folder,
// read back by the scenario reader and played from a fresh data folder.
class SessionRunner {
public:
    SessionRunner(const Cohort& cohort, const std::filesystem::path& runFolder, std::filesystem::path dataFolder,
                  const StepRegistry& steps, const GameSetup& game, const services::BuildSettings& build);

    // The session's result, or the reason there is none (a scenario the reader refused, a
    // folder that cannot be written).
    engine::Result<SessionResult> Play(int player, int session, const std::vector<engine::Preferences::Entry>& prefs);

    // "scenarios/p000012-s003.json"
    static std::string ScenarioName(int player, int session);

private:
    const Cohort& cohort_;
    std::filesystem::path runFolder_;
    std::filesystem::path dataFolder_;
    const StepRegistry& steps_;
    const GameSetup& game_;
    const services::BuildSettings& build_;
};

// The preferences a session left, as the next one starts with them.
std::vector<engine::Preferences::Entry> PrefsOf(const engine::Json& endPrefs);

}  // namespace app::simulate
