/*
 * Runs the life of one app-open advertisement: load, show, discard, load again. LoadAOA requests
 * the current tier; OnLoaded either stores the result or steps to the next tier, and a dismissal
 * or a failed presentation starts a new load. ShowAdIfAvailable is the gate for showing, and falls
 * back to loading when there is nothing fresh. The handlers and load completions check alive_
 * before touching the manager, because the network can answer after it has been destroyed.
 */
#include "adkit/appopen/AppOpenAdManager.h"

#include "adkit/ads/AdConstants.h"
#include "adkit/ads/AdController.h"
#include "adkit/ads/AdsIds.h"
#include "adkit/analytics/KeshAnalysisManager.h"
#include "adkit/appopen/AppOpenAdLauncher.h"
#include "engine/core/Log.h"
#include "engine/scene/StaticReset.h"
#include "engine/scene/World.h"
#include "services/BuildSettings.h"

#include <chrono>

namespace adkit {

using engine::Log;

namespace {
std::unique_ptr<AppOpenAdManager> gInstance;
// Destroying the manager expires its alive_ token, which silences pending answers. ConfigOpenApp
// is static and does not go with it, so it is put back by hand.
engine::AtWorldReset resetInstance{[] {
    gInstance.reset();
    AppOpenAdManager::ConfigOpenApp = true;
}};

services::WallTime UtcNow() {
    engine::World* world = engine::World::Current();
    auto* clock = world ? world->GetService<services::DeviceClock>() : nullptr;
    return clock ? clock->UtcNow() : std::chrono::system_clock::now();
}

services::MobileAds* Network() {
    engine::World* world = engine::World::Current();
    return world ? world->GetService<services::MobileAds>() : nullptr;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

bool AppOpenAdManager::ConfigOpenApp = true;

AppOpenAdManager& AppOpenAdManager::Instance() {
    if (!gInstance) gInstance = std::make_unique<AppOpenAdManager>();
    return *gInstance;
}

bool AppOpenAdManager::IsAdAvailable() const {
    if (!ad) return false;
    // The hours are fractional, so 3 h 59 min gives about 3.98 and still counts as fresh, while
    // exactly 4.0 does not.
    const double hours = std::chrono::duration<double, std::ratio<3600>>(UtcNow() - loadTime).count();
    return hours < kExpiryHours;
}

void AppOpenAdManager::LoadAOA() {
    services::MobileAds* network = Network();
    if (!network) {
        Log::Warning("No mobile-ads service on this platform; no app-open advertisement");
        return;
    }
    // Copied for the completion: tierIndex may have moved by the time the answer comes, and the
    // log must name the tier that was asked for.
    const int tier = tierIndex;
    const std::string& adUnitId = tier == 3   ? AdsIds::AppOpenAdTier3()
                                  : tier == 2 ? AdsIds::AppOpenAdTier2()
                                              : AdsIds::AppOpenAdTier1();
    std::weak_ptr<char> alive = alive_;
    network->LoadAppOpen(adUnitId, [this, alive, tier, adUnitId](const services::AppOpenLoadResult& result) {
        if (!alive.expired()) OnLoaded(tier, adUnitId, result);
    });
}

void AppOpenAdManager::OnLoaded(int tier, const std::string& adUnitId, const services::AppOpenLoadResult& result) {
    if (!result.ad) {
        const std::string reason = result.error ? result.error->message : std::string("no advertisement");
        // The ad unit is a secret of the build: its last characters tell the tiers apart.
        Log::Info("Failed to load AOA tier " + std::to_string(tier) + " - id: " + services::MaskSecret(adUnitId) +
                  ". Reason: " + reason);
        // From tier 1, failures lead to 2, then 3; the next makes it 4, which resets to 1 and
        // stops. A chain therefore makes at most three requests and cannot loop while there is no
        // advertisement to be had.
        if (++tierIndex > 3) {
            tierIndex = 1;  // the chain ends here until the next trigger
            return;
        }
        LoadAOA();
        return;
    }
    ad = result.ad;
    // The next load starts again from the first tier, whichever tier filled this one.
    tierIndex = 1;
    loadTime = UtcNow();
    AppOpenAdLauncher* launcher = AppOpenAdLauncher::Instance();
    if (launcher && launcher->showShowOpenAdOnOpen && ConfigOpenApp) {
        ShowAdIfAvailable();
        // Cleared even if ShowAdIfAvailable returned early because advertisements are off, so
        // later loads do not open by themselves.
        launcher->showShowOpenAdOnOpen = false;
    }
}

// With advertisements off this neither shows nor loads. A missing or expired advertisement starts
// a load, which is not followed by a show unless the start-up flag is still set. A fresh one that
// is already on screen is left alone.
void AppOpenAdManager::ShowAdIfAvailable() {
    if (!AdConstants::shouldDisplayAds()) return;
    const bool available = IsAdAvailable();
    Log::Info(std::string("IsAdAvailable: ") + TrueFalse(available) + ", isShowingAd: " + TrueFalse(isShowingAd));
    if (available && !isShowingAd) {
        // Attached before Show, so a notice raised during that call is not missed.
        AttachHandlers(*ad);
        if (KeshAnalysisManager* hub = KeshAnalysisManager::Instance) hub->AdAnalysis(AdController::AdType::OPEN_AD);
        ad->Show();
    } else if (!available) {
        LoadAOA();
    }
}

void AppOpenAdManager::AttachHandlers(services::AppOpenAd& shown) {
    // Once per advertisement: a second show request before it opens must not double every notice.
    if (attachedTo_.lock().get() == &shown) return;
    // The weak pointer gives null once the old advertisement is gone, so a new one at the same
    // address is not mistaken for it and still gets its handlers. Since `ad` is what gets
    // recorded, the argument must be *ad.
    attachedTo_ = ad;
    std::weak_ptr<char> alive = alive_;
    // Wraps a member handler of any signature; the token is tested before `this` is used.
    auto guard = [this, alive](auto handler) {
        return [this, alive, handler](auto&&... args) {
            if (!alive.expired()) (this->*handler)(args...);
        };
    };
    shown.dismissed.AddListener(guard(&AppOpenAdManager::HandleAdDidDismissFullScreenContent));
    shown.failedToPresent.AddListener(guard(&AppOpenAdManager::HandleAdFailedToPresentFullScreenContent));
    shown.presented.AddListener(guard(&AppOpenAdManager::HandleAdDidPresentFullScreenContent));
    shown.impressionRecorded.AddListener(guard(&AppOpenAdManager::HandleAdDidRecordImpression));
    shown.paid.AddListener(guard(&AppOpenAdManager::HandlePaidEvent));
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent() {
    // Without this, IsAdAvailable would go on offering the used advertisement until it expired.
    ad.reset();
    isShowingAd = false;
    LoadAOA();
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(const services::ServiceError& adError) {
    Log::Info("Failed to present the ad (reason: " + adError.message + ")");
    // isShowingAd needs no change here, as it is set on presentation and this one did not get that
    // far.
    ad.reset();
    LoadAOA();
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent() {
    AdConstants::resumeFromAds = true;
    // Blocks a second show until the dismissal clears it.
    isShowingAd = true;
}

void AppOpenAdManager::HandlePaidEvent(const services::AdValue& args) {
    // A paid notice can come after `ad` has been dropped; it is then logged but not passed to the
    // hub.
    if (KeshAnalysisManager* hub = KeshAnalysisManager::Instance; hub && ad) {
        const services::ResponseInfo response = ad->responseInfo();
        hub->PaidAdAnalytics("OPEN_AD", &response, &args);
    }
    Log::Info("Received paid event. (currency: " + args.currencyCode + ", value: " + std::to_string(args.valueMicros));
}

}  // namespace adkit
