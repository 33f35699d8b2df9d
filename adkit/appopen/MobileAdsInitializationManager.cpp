#include "adkit/appopen/MobileAdsInitializationManager.h"

#include "adkit/ads/AdConstants.h"
#include "engine/scene/World.h"
#include "services/MobileAds.h"

#include <exception>

namespace adkit {

engine::StaticCallbackList<> MobileAdsInitializationManager::mobileAdsSdkInitializationAddition;

void MobileAdsInitializationManager::Start() {
    if (instance.get() != this) return;  // a duplicate on its way out
    StartRoutine(StartUp());
}

engine::Routine MobileAdsInitializationManager::StartUp() {
    // A paused game (time scale 0) would never get through a wait on game time.
    if (world().timeScale() != 0.0f)
        co_await engine::WaitForSeconds(1.0);
    else
        co_await engine::WaitForSecondsRealtime(2.0);
    try {
        if (auto* ads = world().GetService<services::MobileAds>()) {
            ads->SetPauseAppWhileFullScreen(true);
            ads->SetRaiseEventsOnMainThread(true);
        }
        InitializeMobileAdsSdk();
    } catch (const std::exception&) {
        // Without the network nothing waits on it: the flag stays false and nobody is called.
    }
}

void MobileAdsInitializationManager::InitializeMobileAdsSdk() {
    if (started_) return;  // once per instance: a second completion would call every subscriber again
    auto* ads = world().GetService<services::MobileAds>();
    if (!ads) return;
    started_ = true;
    ads->Initialize([](const std::optional<services::InitializationStatus>&) {
        AdConstants::isAdmobSDKInitilized = true;
        mobileAdsSdkInitializationAddition.Raise();
    });
}

}  // namespace adkit
