#pragma once
#include "app/headless/HeadlessMode.h"
#include "engine/core/Result.h"

#include <memory>
#include <string>

namespace app {

struct AppOptions;
class StepRegistry;

// The game's headless modes: `--autopilot [--levels N]` plays N levels with the built-in pilot,
// printing one line per level and a summary; `--replay FILE` feeds a recorded input file back as
// touches at their recorded game times. Null for a plain run; refused for a skill or a replay file
// that cannot be read.
engine::Result<std::unique_ptr<HeadlessMode>> MakeGameHeadlessMode(const AppOptions& options);

// The scenario step {"do": "autopilot", "on": true|false}: hands the player to the autopilot, or
// takes it back.
void AddAutopilotStep(StepRegistry& steps);

// The scenario step {"do": "habits", "skipAfterLoss": 0.3, "seed": 7}: after a lost level, the
// player presses skip on its next start with that chance (the simulated players of a cohort).
void AddPlayerHabitsStep(StepRegistry& steps);

}  // namespace app
