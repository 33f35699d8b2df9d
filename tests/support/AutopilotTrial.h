#pragma once
#include "engine/scene/Template.h"
#include "game/autopilot/LevelWatcher.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace testing_support {

// One level flown by the autopilot in a world of its own: the game scene with the shipped level
// list and the sandbox services, the level counters set to `index`, frames of 1/60 s until the
// first attempt ends or `maxSeconds` of game time pass. For the level validation test.
struct AutopilotTrial {
    struct Result {
        std::optional<game::LevelOutcome> outcome;  // empty when time ran out first
        double seconds = 0.0;                       // game time the trial ran
        uint64_t frames = 0;
    };

    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    static Result Play(const std::vector<engine::TemplateRef>& levels, int index, uint64_t seed, double maxSeconds);
};

}  // namespace testing_support
