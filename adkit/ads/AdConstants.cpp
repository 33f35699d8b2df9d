/*
 * Holds the process-wide ad switches and the ad facts kept in the world's preferences. The public
 * statics are references into one private struct, so a write through any of them is seen by all
 * readers at once. Stored facts go through Prefs(), which asserts a current World, while the
 * service helpers look their service up on each call and return false or do nothing without it.
 * AdController counts the session here at start-up and consults shouldDisplayAds on requests for
 * banners and interstitials; in return, disableAds and userHasRatedApp reach into the controller
 * to take the banner down.
 */
#include "adkit/ads/AdConstants.h"

#include "adkit/ads/AdController.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Preferences.h"
#include "engine/scene/StaticReset.h"
#include "engine/scene/World.h"
#include "services/InstalledPackages.h"
#include "services/ManagedMemory.h"
#include "services/NetworkReachability.h"

namespace adkit {

namespace {

// The initial values live here once; the public statics are views of one instance, so a reset
// is a single assignment and cannot miss a field.
struct Switches {
    bool isAdmobSDKInitilized = false;
    bool isLowEndDevice = false;
    bool limitAds = false;
    bool showBannerAd = true;
    bool showAdaptiveBannerAd = true;
    bool showNativeBannerAd = true;
    bool showStaticAd = true;
    bool showInterstitialAd = true;
    bool showRewardedAd = true;
    bool showRewardedInterstitialAd = true;
    bool showApplovinAppOpen = true;
    bool showAdmobAppOpen = true;
    int adDelay = 30;
    int AdDelayReward = 1;
    // Cleared when a rewarded show is requested and set by the reward notice; the close reads it
    // to pick the outcome.
    bool sawRewarded = false;
    // True from just before a full-screen show until that advertisement closes or fails to
    // display.
    bool resumeFromAds = false;
    // Set when a full-screen advertisement closes, not while it is on screen.
    bool IsAdWasShowing = false;
    int firstAppOpenSession = 2;
    AdConstants::States currentState = AdConstants::States::OnGameOver;
    bool shouldShowRateMenu = false;
    bool isfirstTime = false;
    bool isUiOverNgui = false;
    bool showAppOpenAfterAd = false;
};

// Must stay this one object for the life of the process, because the public references are bound
// to its members. A reset copies fresh values into it and leaves those bindings intact.
Switches gSwitches;
engine::AtWorldReset resetSwitches{[] { AdConstants::ResetToInitialValues(); }};

constexpr const char* kAdsKey = "ADS_KEY";
constexpr const char* kRateKey = "RATE_KEY";
constexpr const char* kGameSessionKey = "GameSession";
constexpr const char* kCpMenuKey = "CP_Menu";

// For callers that cannot go on without a World; Find is the lenient counterpart that gives null
// instead.
engine::World& CurrentWorld() {
    engine::World* world = engine::World::Current();
    SKYWORM_ASSERT(world != nullptr, "AdConstants needs a World for its preferences and services");
    return *world;
}

engine::Preferences& Prefs() { return CurrentWorld().prefs(); }

template <class Service>
Service* Find() {
    engine::World* world = engine::World::Current();
    return world ? world->GetService<Service>() : nullptr;
}

// Reads the pointer directly rather than through Instance(), since having no controller is normal
// here and deserves no error line.
void RemoveBanner() {
    if (AdController::instance) AdController::instance->DestroyBannerAd(AdController::BannerAdTypes::BANNER);
}

}  // namespace

bool& AdConstants::isAdmobSDKInitilized = gSwitches.isAdmobSDKInitilized;
bool& AdConstants::isLowEndDevice = gSwitches.isLowEndDevice;
bool& AdConstants::limitAds = gSwitches.limitAds;
bool& AdConstants::showBannerAd = gSwitches.showBannerAd;
bool& AdConstants::showAdaptiveBannerAd = gSwitches.showAdaptiveBannerAd;
bool& AdConstants::showNativeBannerAd = gSwitches.showNativeBannerAd;
bool& AdConstants::showStaticAd = gSwitches.showStaticAd;
bool& AdConstants::showInterstitialAd = gSwitches.showInterstitialAd;
bool& AdConstants::showRewardedAd = gSwitches.showRewardedAd;
bool& AdConstants::showRewardedInterstitialAd = gSwitches.showRewardedInterstitialAd;
bool& AdConstants::showApplovinAppOpen = gSwitches.showApplovinAppOpen;
bool& AdConstants::showAdmobAppOpen = gSwitches.showAdmobAppOpen;
int& AdConstants::adDelay = gSwitches.adDelay;
int& AdConstants::AdDelayReward = gSwitches.AdDelayReward;
bool& AdConstants::sawRewarded = gSwitches.sawRewarded;
bool& AdConstants::resumeFromAds = gSwitches.resumeFromAds;
bool& AdConstants::IsAdWasShowing = gSwitches.IsAdWasShowing;
int& AdConstants::firstAppOpenSession = gSwitches.firstAppOpenSession;
AdConstants::States& AdConstants::currentState = gSwitches.currentState;
bool& AdConstants::shouldShowRateMenu = gSwitches.shouldShowRateMenu;
bool& AdConstants::isfirstTime = gSwitches.isfirstTime;
bool& AdConstants::isUiOverNgui = gSwitches.isUiOverNgui;
bool& AdConstants::showAppOpenAfterAd = gSwitches.showAppOpenAfterAd;

void AdConstants::ResetToInitialValues() { gSwitches = Switches{}; }

// A missing key reads as 1, so a fresh install shows advertisements. A stored 0 turns them off,
// and so would a stray 2.
bool AdConstants::shouldDisplayAds() { return Prefs().GetInt(kAdsKey, 1) == 1; }

// The setting is written before the banner goes, so a banner retry that fires later finds ads off
// and drops itself.
void AdConstants::disableAds() {
    Prefs().SetInt(kAdsKey, 0);
    Prefs().Save();
    RemoveBanner();
}

// Turning ads back on brings no banner by itself; the next request does.
void AdConstants::EnableAds() {
    Prefs().SetInt(kAdsKey, 1);
    Prefs().Save();
}

bool AdConstants::shouldDisplayRateMenu() { return Prefs().GetInt(kRateKey, 1) == 1; }

// The stored 0 makes PromptRateMenu return early from now on. Advertisements stay enabled, so a
// later request can bring the banner back.
void AdConstants::userHasRatedApp() {
    Prefs().SetInt(kRateKey, 0);
    Prefs().Save();
    RemoveBanner();
}

int AdConstants::getGameSession() { return Prefs().GetInt(kGameSessionKey, 0); }

// Counted once per start-up; the store's own schedule makes it durable.
void AdConstants::CountGameSession() {
    // Saturates, so a count at the top of the int range stays there instead of overflowing to a
    // negative number.
    Prefs().SetInt(kGameSessionKey, engine::math::SaturatingAdd(getGameSession(), 1));
}

bool AdConstants::CanShowFirstAppOpen() {
    // A zero divisor can only come from code that changed the switch; treat it as "every session".
    if (firstAppOpenSession == 0) return true;
    // With the initial divisor of 2, session 1 gives 1 % 2 = 1 and is refused, while sessions 2, 4
    // and 6 give 0 and pass. A count still at 0 passes too.
    return getGameSession() % firstAppOpenSession == 0;
}

bool AdConstants::shouldDisplayCPMenu() { return Prefs().GetInt(kCpMenuKey, 1) == 1; }

bool AdConstants::GetInternetStatus() { return isInternetReachable(); }

bool AdConstants::isInternetReachable() {
    auto* network = Find<services::NetworkReachability>();
    if (!network) return false;
    const services::Reachability r = network->Current();
    // Names the two accepted states, so any other value counts as offline.
    return r == services::Reachability::ViaCarrierData || r == services::Reachability::ViaLocalNetwork;
}

void AdConstants::DebugGreen(std::string_view message) {
    engine::Log::Info("<color=green>" + std::string(message) + "</color>");
}

// The bold pair sits inside the colour pair, so the tags close in the reverse of the order they
// opened. The text is inserted as it is, without escaping.
std::string AdConstants::Colorize(std::string_view text, std::string_view color, bool bold) {
    std::string out = "<color=" + std::string(color) + ">";
    if (bold) out += "<b>";
    out += text;
    if (bold) out += "</b>";
    out += "</color>";
    return out;
}

void AdConstants::EnableGC() {
    auto* memory = Find<services::ManagedMemory>();
    if (!memory) return;
    // The collector is switched on before the collection is requested, so the request does not
    // meet a collector in another mode.
    memory->SetMode(services::CollectorMode::Enabled);
    memory->CollectAll();
}

// Compares whole names, case included, so a package whose name merely starts with the given text
// does not match.
bool AdConstants::checkPackageAppIsPresent(std::string_view package) {
    auto* installed = Find<services::InstalledPackages>();
    if (!installed) return false;
    // Walked afresh on every call: apps come and go while the game runs.
    for (const std::string& name : installed->List())
        if (name == package) return true;
    return false;
}

}  // namespace adkit
