/*
 * Turns a session's trace, fed one JSON line at a time, into the counts of a SessionResult. Line
 * digests and parses the text, then hands service, name and arguments to Count, which picks the
 * tally to raise. Order matters: a skipped level is booked on the level last started, so lines
 * must arrive as they were traced. Finish comes after the last line, because consent, level order,
 * total revenue and digest are settled only there.
 */
#include "app/simulate/SessionResult.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace app::simulate {

namespace {
// Changes only an ASCII capital at the front, so "Required" becomes "required"; empty text comes
// back as it is.
std::string LowerFirst(std::string s) {
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
}
}  // namespace

// Index 3 and any number outside 0 to 2 give appOpen, so a bad index is not reported. Finish
// relies on 0 to 3 covering each format once.
const FormatTally& SessionResult::format(int f) const {
    switch (f) {
    case 0:
        return banner;
    case 1:
        return interstitial;
    case 2:
        return rewarded;
    default:
        return appOpen;
    }
}

TraceTally::TraceTally(SessionResult& result, std::string dataFolder) : r_(result), digest_(std::move(dataFolder)) {}

// Finds the level's entry or appends a zeroed one, in order of first sight. Use the reference at
// once: a later call may append and move the entries.
LevelTally& TraceTally::Level(int level) {
    auto it = std::find_if(r_.levels.begin(), r_.levels.end(), [&](const LevelTally& t) { return t.level == level; });
    if (it != r_.levels.end()) return *it;
    r_.levels.push_back({});
    r_.levels.back().level = level;
    return r_.levels.back();
}

// The digest and the line count take the raw text before parsing, so a malformed line still shows
// in both but changes no other figure.
void TraceTally::Line(const std::string& line) {
    digest_.Add(line);
    ++r_.traceLines;
    auto parsed = engine::ParseJson(line);
    if (!parsed || !parsed->is_object()) return;
    engine::Json& j = *parsed;
    const double rt = j.value("rt", 0.0);
    // The largest time wins, so a line with no "rt" (read as 0) or an earlier one can't shorten
    // the session.
    r_.seconds = std::max(r_.seconds, rt);
    static const engine::Json kNoArgs = engine::Json::object();
    auto args = j.find("args");
    Count(j["service"].get_ref<const std::string&>(), j["name"].get_ref<const std::string&>(),
          args == j.end() ? kNoArgs : *args, rt);
}

// Pairs that match no branch are ignored. The formats don't count alike: a loaded banner is also a
// show, while a rewarded request is the call to show one and its loads are the changes to
// available.
void TraceTally::Count(std::string_view service, std::string_view name, const engine::Json& args, double rt) {
    if (service == "ad_mediation") {
        FormatTally* impression = nullptr;
        if (name == "loadBanner")
            ++r_.banner.requests;
        else if (name == "onBannerLoaded")
            ++r_.banner.loaded, ++r_.banner.shows;
        else if (name == "onBannerLoadFailed")
            ++r_.banner.loadFailures;
        else if (name == "loadInterstitial")
            ++r_.interstitial.requests;
        else if (name == "onInterstitialReady")
            ++r_.interstitial.loaded;
        else if (name == "onInterstitialLoadFailed")
            ++r_.interstitial.loadFailures;
        else if (name == "onInterstitialOpened")
            ++r_.interstitial.shows, r_.interstitialTimes.push_back(rt);
        else if (name == "onInterstitialShowFailed")
            ++r_.interstitial.showFailures;
        else if (name == "showRewarded")
            ++r_.rewarded.requests;
        else if (name == "onRewardedAvailabilityChanged" && args.value("available", false))
            ++r_.rewarded.loaded;
        else if (name == "onRewardedOpened")
            ++r_.rewarded.shows;
        else if (name == "onRewardedShowFailed")
            ++r_.rewarded.showFailures;
        else if (name == "onImpressionDataReady") {
            // Any unit other than the two named here, a missing one included, is booked as
            // rewarded.
            const std::string unit = args.value("adUnit", "");
            impression = unit == "Banner" ? &r_.banner : unit == "Interstitial" ? &r_.interstitial : &r_.rewarded;
        }
        if (impression) {
            ++impression->impressions;
            const double revenue = args.value("revenue", 0.0);
            impression->revenue += revenue;
        }
    } else if (service == "mobile_ads") {
        if (name == "loadAppOpen")
            ++r_.appOpen.requests;
        else if (name == "onAppOpenLoaded")
            ++r_.appOpen.loaded;
        else if (name == "onAppOpenLoadFailed")
            ++r_.appOpen.loadFailures;
        else if (name == "onAppOpenPresented")
            ++r_.appOpen.shows;
        else if (name == "onAppOpenFailedToPresent")
            ++r_.appOpen.showFailures;
        else if (name == "onAppOpenPaid") {
            ++r_.appOpen.impressions;
            // Millionths become whole units, to match the revenue of the other formats: 12500 adds
            // 0.0125.
            r_.appOpen.revenue += static_cast<double>(args.value("valueMicros", int64_t{0})) / 1e6;
        }
    } else if (service == "analytics" && name == "logEvent") {
        const std::string event = args.value("event", "");
        if (event == "RA_LevelSkipped") {
            ++r_.levelsSkipped;
            // The level comes from the last LevelStarted, not from this event.
            ++Level(currentLevel_).skipped;
        } else if (event == "Levels" && args.contains("params") && args["params"].is_object()) {
            // The key says what happened and the value is the level: {"LevelStarted": 7} makes 7
            // current and raises both the session's and level 7's started count.
            for (const auto& [param, value] : args["params"].items()) {
                if (!value.is_number_integer()) continue;
                const int level = value.get<int>();
                if (param == "LevelStarted") {
                    currentLevel_ = level;
                    ++r_.levelsStarted;
                    ++Level(level).started;
                    // Replaying an earlier level must not lower the furthest one reached.
                    r_.levelReached = std::max(r_.levelReached, level);
                } else if (param == "LevelEnded") {
                    ++r_.levelsWon;
                    ++Level(level).won;
                } else if (param == "LevelLost") {
                    ++r_.levelsLost;
                    ++Level(level).lost;
                }
            }
        }
    } else if (service == "log") {
        // Both arms become a std::string temporary, which this reference keeps alive to the end of
        // the block.
        const std::string& message = args.contains("message") ? args["message"].get_ref<const std::string&>() : "";
        if (message == "Interstitial Cooldown")
            ++r_.interstitialCooldownRefusals;
        else if (message == "-------- Interstitial Ad is not ready yet --------")
            ++r_.interstitialNotReady;
        else if (message == "-------- Gave Reward --------")
            ++r_.rewardsGiven;
        else if (message == "-------- Reward Skipped --------")
            ++r_.rewardsCancelled;
        else if (message == "-------- No Rewarded Ad Available --------")
            ++r_.rewardedUnavailable;
        else if (message.find("Current Ads Settings") != std::string::npos)
            ReadAdSettings(message);
    } else if (service == "consent") {
        // Kept aside, since a form outcome or failed update written to r_.consent takes precedence
        // in Finish, whichever came first.
        if (name == "onInfoUpdated")
            consentStatus_ = LowerFirst(args.value("status", "unknown"));
        else if (name == "onInfoUpdateFailed")
            r_.consent = "updateFailed";
        else if (name == "onFormLoadFailed")
            r_.consent = "formLoadFailed";
        else if (name == "onFormDismissed")
            r_.consent = args.contains("message") ? "formFailed" : "formDismissed";
    } else if (service == "review") {
        if (name == "requestReviewFlow")
            ++r_.ratingPrompts;
        else if (name == "onReviewFlowLaunched" && !args.contains("message"))
            ++r_.ratingLaunches;
    }
}

// The device check's summary: "Is Low End: True\nShow Banner Ads: False\n..." between two banner lines.
void TraceTally::ReadAdSettings(const std::string& message) {
    // Starts afresh, so a later summary replaces the earlier one instead of merging with it.
    r_.adSettings = engine::Json::object();
    size_t at = 0;
    while (at < message.size()) {
        size_t end = message.find('\n', at);
        if (end == std::string::npos) end = message.size();
        const std::string line = message.substr(at, end - at);
        // Splits at the last ": ", so "Is Low End: True" gives the key "Is Low End" and true.
        // Lines without a True or False value, such as the banners, drop out.
        const size_t colon = line.rfind(": ");
        if (colon != std::string::npos) {
            const std::string value = line.substr(colon + 2);
            if (value == "True" || value == "False") r_.adSettings[line.substr(0, colon)] = value == "True";
        }
        // Steps over the newline; after the last line this passes the size and ends the loop.
        at = end + 1;
    }
}

void TraceTally::Finish() {
    if (r_.consent.empty()) r_.consent = !consentStatus_.empty() ? consentStatus_ : "notAsked";
    std::sort(r_.levels.begin(), r_.levels.end(),
              [](const LevelTally& a, const LevelTally& b) { return a.level < b.level; });
    // Summed from zero, so calling again doesn't double the total.
    r_.revenue = 0.0;
    for (int f = 0; f < 4; ++f) r_.revenue += r_.format(f).revenue;
    r_.traceDigest = digest_.Hex();
}

}  // namespace app::simulate
