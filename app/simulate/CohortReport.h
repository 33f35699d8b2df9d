#pragma once
#include "app/simulate/SessionResult.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace app::simulate {

// The mean of a sample with its spread, for confidence intervals.
struct Stat {
    size_t n = 0;
    double mean = 0.0;
    double sd = 0.0;  // sample standard deviation
    double p50 = 0.0, p90 = 0.0;

    static Stat Of(std::vector<double> values);
    double HalfWidth95() const;  // of the mean's 95% interval (normal approximation)
};

// The difference B - A of two means with its 95% interval (Welch).
struct Difference {
    double delta = 0.0;
    double low = 0.0, high = 0.0;
    double relative = 0.0;  // delta / A's mean, 0 when A's is 0
    bool significant() const { return low > 0.0 || high < 0.0; }
    static Difference Of(const Stat& a, const Stat& b);
};

// The numbers of the report for one group of sessions (every session, or one device class).
struct GroupReport {
    std::string name;
    int players = 0;
    int sessions = 0;
    double minutes = 0.0;

    // Per session, so two runs can be compared with intervals.
    Stat minutesPerSession, interstitialsPerSession, rewardedPerSession, appOpenPerSession, revenuePerSession,
        levelsWonPerSession, appOpenSeen;  // appOpenSeen: 1 for a session that saw an app-open ad
    Stat lowEnd, limitedAds;               // 1 for a session the kit treated so
    Stat revenuePerPlayer;
    Stat secondsBetweenInterstitials;
    double interstitialsPerMinute = 0.0, rewardedPerMinute = 0.0;

    std::array<FormatTally, 4> formats{};  // totals, by Cohort::Format
    double revenue = 0.0;
    int interstitialCooldownRefusals = 0, interstitialNotReady = 0;
    int rewardsGiven = 0, rewardsCancelled = 0, rewardedUnavailable = 0;
    int ratingPrompts = 0, ratingLaunches = 0;
    std::map<std::string, int> consent;
    std::map<std::string, int> adSettingsOn;  // sessions whose kit ended with that ad setting true

    std::vector<double> revenuePerSessionValues, revenuePerPlayerValues, interstitialGaps;
    std::vector<double> levelAfterSession;  // mean level reached after session n + 1
    std::vector<int> playersReaching;       // [L]: players who started level L at some point
    std::map<int, LevelTally> levels;       // attempts per level number, summed
};

// The whole report: every session, then each device class in the order the cohort lists them.
struct CohortReport {
    std::string cohortName;
    int sessionsPerPlayer = 0;
    std::vector<GroupReport> groups;

    // `sessions` sorted by player and session; the same sessions give the same report, bit for bit,
    // whatever the order they were played or merged in.
    static CohortReport Of(const std::string& cohortName, int sessionsPerPlayer,
                           const std::vector<std::string>& classOrder, const std::vector<SessionResult>& sessions);
    engine::Json ToJson() const;
};

}  // namespace app::simulate
