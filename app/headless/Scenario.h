#pragma once
#include "engine/core/Json.h"
#include "services/sandbox/SandboxServices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

// One timed action of a scenario. `at` is resolved to real seconds since the start of the run;
// `json` is the step as written, for its handler.
struct ScenarioStep {
    double at = 0.0;
    std::string action;  // the step's "do"
    engine::Json json;
    std::string path;  // "steps[3]", for messages at run time
};

// A headless run, as a scenario file describes it (see the README for the format).
struct Scenario {
    static constexpr int kVersion = 1;
    // The range of a run's time cap (`maxSeconds`, `--max-seconds`); no input of a run may come later.
    static constexpr double kMinSeconds = 0.001;
    static constexpr double kMaxSeconds = 1e7;

    uint64_t seed = 1;
    double frameTime = 1.0 / 60.0;
    std::optional<double> maxSeconds;
    services::SandboxConfig sandbox;
    std::vector<std::pair<std::string, std::variant<int, std::string>>> prefs;  // in file order
    std::vector<ScenarioStep> steps;
};

}  // namespace app
