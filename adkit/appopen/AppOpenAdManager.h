#pragma once
#include "services/AppOpenAd.h"
#include "services/DeviceClock.h"
#include "services/MobileAds.h"

#include <memory>

namespace adkit {

// The app's one app-open advertisement of the mobile-ads network: loaded from three ad units in
// turn (tier 1, then 2, then 3 within one chain of failures), stale 4 hours after it loaded (on
// the device clock), shown at start-up as soon as the first one loads and on later requests while
// advertisements are on. A plain process-wide object, created on first use; it goes with the world.
class AppOpenAdManager {
public:
    static constexpr double kExpiryHours = 4.0;

    // Creates the manager (at tier 1) when there is none.
    static AppOpenAdManager& Instance();

    std::shared_ptr<services::AppOpenAd> ad;
    services::WallTime loadTime{};  // UTC, when `ad` finished loading
    bool isShowingAd = false;
    static bool ConfigOpenApp;  // allows the start-up show
    int tierIndex = 1;          // the tier of the next load: 1, 2 or 3

    bool IsAdAvailable() const;

    void LoadAd() { LoadAOA(); }
    void LoadAOA();
    void ShowAdIfAvailable();

    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(const services::ServiceError& adError);
    void HandleAdDidPresentFullScreenContent();
    void HandleAdDidRecordImpression() {}
    void HandlePaidEvent(const services::AdValue& args);

private:
    void OnLoaded(int tier, const std::string& adUnitId, const services::AppOpenLoadResult& result);
    void AttachHandlers(services::AppOpenAd& shown);

    // Handlers and completions hold this weakly: an answer arriving after the world (and with it
    // this manager) is gone finds nobody.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    std::weak_ptr<services::AppOpenAd> attachedTo_;  // the ad whose notices reach the handlers
};

}  // namespace adkit
