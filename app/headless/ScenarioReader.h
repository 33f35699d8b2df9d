#pragma once
#include "app/headless/Scenario.h"
#include "app/headless/StepRegistry.h"
#include "services/BuildSettings.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// Reads a scenario file strictly: an unknown key, a wrong type or a bad value gives no scenario and
// one line naming the JSON path and what was expected. The ad-unit tiers of app-open
// scripts are resolved through the build settings, so scenarios never carry the ids themselves.
class ScenarioReader {
public:
    ScenarioReader(const StepRegistry& steps, const services::BuildSettings& build) : steps_(steps), build_(build) {}

    engine::Result<Scenario> ReadFile(const std::filesystem::path& file) const;
    engine::Result<Scenario> ReadText(std::string_view text) const;
    engine::Result<Scenario> Read(const engine::Json& json) const;

private:
    const StepRegistry& steps_;
    const services::BuildSettings& build_;
};

}  // namespace app
