/*
 * Keeps the static pointer to the current manager in step with creation and destruction, and turns
 * a request for a full-screen advertisement into one log line when AdConstants says that
 * advertisements should not be displayed.
 */
#include "adkit/ads/ThreeTierManager.h"

#include "adkit/ads/AdConstants.h"
#include "engine/core/Log.h"
#include "engine/scene/StaticReset.h"

#include <string>

namespace adkit {

ThreeTierManager* ThreeTierManager::Instance = nullptr;
static engine::AtWorldReset resetInstance{[] { ThreeTierManager::Instance = nullptr; }};

void ThreeTierManager::Awake() { Instance = this; }

void ThreeTierManager::OnDestroy() {
    // A newer manager may have taken Instance over, and destroying the older one must not clear
    // it.
    if (Instance == this) Instance = nullptr;
}

const char* ThreeTierManager::Name(ThreeTierAd ad) {
    switch (ad) {
    case ThreeTierAd::STATIC:
        return "STATIC";
    case ThreeTierAd::INTERSTITIAL:
        return "INTERSTITIAL";
    case ThreeTierAd::REWARDED:
        return "REWARDED";
    case ThreeTierAd::REWARDED_INTERSTITIAL:
        return "REWARDED_INTERSTITIAL";
    case ThreeTierAd::OPEN_AD:
        return "OPEN_AD";
    }
    return "UNKNOWN";
}

void ThreeTierManager::showAd(ThreeTierAd ad) {
    if (AdConstants::shouldDisplayAds()) return;
    engine::Log::Info(std::string("USER has remove ads ") + Name(ad) + " cannnot be shown");
}

}  // namespace adkit
