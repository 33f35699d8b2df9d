#pragma once
#include "services/sandbox/TraceDigest.h"
#include "engine/core/Json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app::simulate {

// What one format of advertisement did in a session, as the trace shows it.
struct FormatTally {
    int requests = 0;  // loads asked of the network (rewarded: the game's show requests)
    int loaded = 0;    // loads that filled (rewarded: times the network reported one available)
    int loadFailures = 0;
    int shows = 0;  // opened on the screen
    int showFailures = 0;
    int impressions = 0;  // impression or paid notices, each with its revenue
    double revenue = 0.0;

    template <class V>
    void Fields(V& v) {
        v("requests", requests);
        v("loaded", loaded);
        v("loadFailures", loadFailures);
        v("shows", shows);
        v("showFailures", showFailures);
        v("impressions", impressions);
        v("revenue", revenue);
    }
};

// Attempts at one level number in a session.
struct LevelTally {
    int level = 0;  // the number shown to the player
    int started = 0, won = 0, lost = 0, skipped = 0;

    template <class V>
    void Fields(V& v) {
        v("level", level);
        v("started", started);
        v("won", won);
        v("lost", lost);
        v("skipped", skipped);
    }
};

// One line of a cohort run's results: who played, and what the game and the kit did in the
// session, counted from its trace. `traceDigest` identifies the trace, so a replay of `scenario`
// can be checked against it.
struct SessionResult {
    int player = 0;
    int session = 0;
    std::string device;
    std::string deviceClass;
    std::string skill;
    double seconds = 0.0;  // real time played
    int levelsStarted = 0, levelsWon = 0, levelsLost = 0, levelsSkipped = 0;
    int levelReached = 0;  // the highest level number started
    std::vector<LevelTally> levels;
    FormatTally banner, interstitial, rewarded, appOpen;
    int interstitialCooldownRefusals = 0;
    int interstitialNotReady = 0;
    int rewardsGiven = 0, rewardsCancelled = 0, rewardedUnavailable = 0;
    std::vector<double> interstitialTimes;  // real seconds at which interstitials opened
    double revenue = 0.0;
    std::string consent;  // the consent flow's outcome this session
    // The kit's ad settings for the device as it last logged them ("Is Low End": true, "Show
    // Interstitial Ad": false, ...), after the device settings of remote configuration.
    engine::Json adSettings = engine::Json::object();
    int ratingPrompts = 0, ratingLaunches = 0;
    uint64_t traceLines = 0;
    std::string traceDigest;
    std::string scenario;                            // the scenario file, relative to the run's folder
    engine::Json endPrefs = engine::Json::object();  // the preferences the session left

    template <class V>
    void Fields(V& v) {
        v("player", player);
        v("session", session);
        v("device", device);
        v("deviceClass", deviceClass);
        v("skill", skill);
        v("seconds", seconds);
        v("levelsStarted", levelsStarted);
        v("levelsWon", levelsWon);
        v("levelsLost", levelsLost);
        v("levelsSkipped", levelsSkipped);
        v("levelReached", levelReached);
        v("levels", levels);
        v("banner", banner);
        v("interstitial", interstitial);
        v("rewarded", rewarded);
        v("appOpen", appOpen);
        v("interstitialCooldownRefusals", interstitialCooldownRefusals);
        v("interstitialNotReady", interstitialNotReady);
        v("rewardsGiven", rewardsGiven);
        v("rewardsCancelled", rewardsCancelled);
        v("rewardedUnavailable", rewardedUnavailable);
        v("interstitialTimes", interstitialTimes);
        v("revenue", revenue);
        v("consent", consent);
        v("adSettings", adSettings);
        v("ratingPrompts", ratingPrompts);
        v("ratingLaunches", ratingLaunches);
        v("traceLines", traceLines);
        v("traceDigest", traceDigest);
        v("scenario", scenario);
        v("endPrefs", endPrefs);
    }

    const FormatTally& format(int f) const;
};

// Counts a session's trace line by line into its result, and digests the lines. The data folder's
// path, which the game writes into a log line or two, is digested as "$DATA", so a replay in
// another folder gives the same digest.
class TraceTally {
public:
    TraceTally(SessionResult& result, std::string dataFolder);
    void Line(const std::string& line);
    // Call after the last line: the fields that need the whole session.
    void Finish();

private:
    LevelTally& Level(int level);
    void ReadAdSettings(const std::string& message);
    void Count(std::string_view service, std::string_view name, const engine::Json& args, double rt);

    SessionResult& r_;
    services::TraceDigest digest_;
    int currentLevel_ = 0;
    std::string consentStatus_;
};

}  // namespace app::simulate
