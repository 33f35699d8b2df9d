#pragma once
#include "app/simulate/Cohort.h"
#include "app/simulate/SessionResult.h"
#include "engine/core/Result.h"

#include <filesystem>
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

// Which players a run plays: shard `index` (1-based) of `count` takes every player whose number
// leaves index - 1 when divided by count.
struct Shard {
    int index = 1;
    int count = 1;
    bool Has(int player) const { return player % count == index - 1; }
};

// Plays the sessions of a cohort (or of one shard of it) that the run folder does not hold yet,
// on `jobs` worker processes, each playing whole players one session after another. Prints a
// progress line on stderr. A killed run started again with the same folder continues: finished
// sessions are kept, a session cut short is played again.
struct CohortRun {
    const Cohort& cohort;
    std::filesystem::path folder;
    Shard shard;
    int jobs = 0;  // 0: one per core this process may use
    bool quiet = false;

    // Refused with the reason when the folder cannot be used or a worker failed.
    engine::Status Play(const StepRegistry& steps, const GameSetup& game, const services::BuildSettings& build) const;
    // The shard's sessions, by player and session; refused when some are missing.
    engine::Result<std::vector<SessionResult>> Collect() const;
};

int UsableCores();

}  // namespace app::simulate
