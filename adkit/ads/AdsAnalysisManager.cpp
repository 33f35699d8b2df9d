/*
 * Translates one step of a full-screen advertisement into an "ad_analysis" event. The two public
 * entry points differ only in the prefix and parameter name they hand to Report, which returns
 * silently when the hub, its switch or the analytics service is missing. A failure sends a second
 * event built from the log text.
 */
#include "adkit/ads/AdsAnalysisManager.h"

#include "adkit/analytics/KeshAnalysisManager.h"
#include "engine/scene/World.h"
#include "services/EventAnalytics.h"

#include <algorithm>
#include <cctype>

namespace adkit {

namespace {

// The lambda takes an unsigned char because std::tolower is undefined for negative values other
// than EOF, which a signed char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The states' names as declared, "SUCESS" with its one c.
const char* StateName(AdsAnalysisManager::AdState state) {
    switch (state) {
    case AdsAnalysisManager::AdState::SHOWCALL:
        return "showcall";
    case AdsAnalysisManager::AdState::SUCESS:
        return "sucess";
    case AdsAnalysisManager::AdState::FAIL:
        return "fail";
    }
    return "unknown";
}

}  // namespace

std::string AdsAnalysisManager::ReplaceSpaces(const std::string& input) {
    std::string out = input;
    std::replace(out.begin(), out.end(), ' ', '_');
    return out;
}

void AdsAnalysisManager::intersititalAnalysis(AdState adState, const std::string& log) {
    Report("intersitial_", "intersitial_analysis", adState, log);
}

void AdsAnalysisManager::rewardedAnalysis(AdState adState, const std::string& log) {
    Report("rewarded_", "rewarded_analysis", adState, log);
}

void AdsAnalysisManager::Report(const char* prefix, const char* parameter, AdState adState, const std::string& log) {
    KeshAnalysisManager* hub = KeshAnalysisManager::instance();
    if (!hub || !hub->sendAnalytics) return;
    auto* analytics = world().GetService<services::EventAnalytics>();
    if (!analytics) return;
    // SHOWCALL from rewardedAnalysis sends rewarded_analysis = "rewarded_showcall".
    analytics->LogEvent("ad_analysis", {{parameter, std::string(prefix) + StateName(adState)}});
    // Only here is log used: "No Fill" with the prefix "rewarded_" becomes "rewarded_no_fill".
    if (adState == AdState::FAIL)
        analytics->LogEvent("ad_analysis", {{"ad_analysis_error", Lower(ReplaceSpaces(std::string(prefix) + log))}});
}

}  // namespace adkit
