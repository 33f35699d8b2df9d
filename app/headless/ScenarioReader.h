#pragma once
#include "app/headless/Scenario.h"
#include "app/headless/StepRegistry.h"
#include "services/BuildSettings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Reads a scenario file strictly: an unknown key, a wrong type or a bad value gives no scenario and
// one line in `error` naming the JSON path and what was expected. The ad-unit tiers of app-open
// scripts are resolved through the build settings, so scenarios never carry the ids themselves.
class ScenarioReader {
public:
    ScenarioReader(const StepRegistry& steps, const services::BuildSettings& build) : steps_(steps), build_(build) {}

    std::optional<Scenario> ReadFile(const std::filesystem::path& file, std::string* error) const;
    std::optional<Scenario> ReadText(std::string_view text, std::string* error) const;
    std::optional<Scenario> Read(const engine::Json& json, std::string* error) const;

private:
    const StepRegistry& steps_;
    const services::BuildSettings& build_;
};

}  // namespace app
