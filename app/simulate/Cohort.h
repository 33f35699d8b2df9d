#pragma once
#include "app/simulate/Distribution.h"
#include "engine/core/Json.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {
class ScenarioReader;
}

namespace app::simulate {

// A phone of the cohort's device mix: the scenario's `device` block, without `clockStart` (the
// cohort's session clock sets it).
struct DeviceProfile {
    std::string name;         // "Generic A1 3 GB"
    std::string deviceClass;  // the report's grouping: "low-end", "mid-range", ...
    double share = 1.0;
    engine::Json device = engine::Json::object();
};

// How an ad network behaves for one format.
struct AdNetworkBehaviour {
    double fillRate = 1.0;  // chance that a load fills (rewarded: that a session has rewarded fill at all)
    Distribution latency = Distribution::Fixed(1.0);  // seconds from a load to its answer, drawn per session
    double showFailureRate = 0.0;                     // chance that a show fails
    Distribution revenue;                             // per impression, in the network's currency, drawn per session
};

enum class PilotSkill { Novice, Casual, Expert };
inline constexpr std::array<const char*, 3> kPilotSkillNames{"novice", "casual", "expert"};

// A cohort of simulated players (the README's "Cohort files" section describes the format).
struct Cohort {
    static constexpr int kVersion = 1;
    enum Format { Banner, Interstitial, Rewarded, AppOpen, kFormats };
    static constexpr std::array<const char*, kFormats> kFormatNames{"banner", "interstitial", "rewarded", "appOpen"};

    std::string name;
    uint64_t seed = 1;
    int players = 1;
    int sessionsPerPlayer = 1;
    std::string firstSessionStart = "2025-06-02T09:00:00Z";
    Distribution hoursBetweenSessions = Distribution::Fixed(20.0);
    std::vector<DeviceProfile> devices;

    struct Network {
        double wifi = 1.0;  // the rest of the sessions start on the carrier's network
        double dropsPerHour = 0.0;
        Distribution dropSeconds = Distribution::Fixed(10.0);
    } network;

    struct Behaviour {
        std::array<double, 3> pilotSkill{0.0, 0.0, 1.0};  // shares by PilotSkill
        Distribution sessionMinutes = Distribution::Fixed(5.0);
        double skipAfterLoss = 0.0;
        double closeRewardedEarly = 0.0;
        double backgroundChance = 0.0;  // per session
        Distribution backgroundSeconds = Distribution::Fixed(20.0);
    } behaviour;

    std::array<AdNetworkBehaviour, kFormats> ads;
    engine::Json remoteConfig = engine::Json::object();  // served by remote configuration, in order

    // The file as read, re-serialised: two runs belong to the same cohort when these are equal.
    std::string canonical;
};

// Reads a cohort file strictly, as the scenario reader reads a scenario: the first problem is one
// line naming its JSON path. Device blocks and remote values are checked by the scenario reader
// itself, so a cohort holds nothing a scenario would refuse.
engine::Result<Cohort> ReadCohortFile(const std::filesystem::path& file, const ScenarioReader& scenarios);
engine::Result<Cohort> ReadCohort(const engine::Json& json, const ScenarioReader& scenarios);

}  // namespace app::simulate
