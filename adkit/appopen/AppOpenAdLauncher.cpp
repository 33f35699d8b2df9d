/*
 * Connects two outside signals to AppOpenAdManager: completion of the network's start-up leads to
 * a load, and a return to the foreground leads to a show request. Both pass through the stored
 * touch flag first. Start makes the connections, and OnDestroy removes the app-state listener.
 */
#include "adkit/appopen/AppOpenAdLauncher.h"

#include "adkit/ads/AdConstants.h"
#include "adkit/appopen/AppOpenAdManager.h"
#include "adkit/appopen/MobileAdsInitializationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/scene/World.h"

namespace adkit {

namespace {
constexpr const char* kTouchedKey = "AppOpenCheck_";

// Looks up the current world itself because the static LoadAd has no component to ask; with no
// world the answer is no.
bool PlayerHasTouched() {
    engine::World* world = engine::World::Current();
    return world && world->prefs().GetInt(kTouchedKey, 0) != 0;
}
}  // namespace

void AppOpenAdLauncher::OnEnable() { world().DontDestroyOnLoad(&gameObject()); }

void AppOpenAdLauncher::Start() {
    if (instance.get() != this) return;  // a duplicate on its way out
    MobileAdsInitializationManager::mobileAdsSdkInitializationAddition.Subscribe(this, [] { LoadAd(); });
    if (auto* network = world().GetService<services::MobileAds>()) {
        // The listener holds a Ref and checks it on each call, so a notice that comes after the
        // launcher is gone does nothing.
        engine::Ref<AppOpenAdLauncher> self(this);
        appStateListener_ = network->appStateChanged.AddListener([self](services::AppState state) {
            if (AppOpenAdLauncher* launcher = self.get()) launcher->OnAppStateChanged(state);
        });
        // Kept so that OnDestroy can compare it with the live service before using the pointer.
        listenedTo_ = network;
    }
}

void AppOpenAdLauncher::OnDestroy() {
    // The network may already be gone when the world is torn down.
    if (listenedTo_ && listenedTo_ == world().GetService<services::MobileAds>())
        listenedTo_->appStateChanged.RemoveListener(appStateListener_);
    listenedTo_ = nullptr;
}

void AppOpenAdLauncher::LoadAd() {
    if (PlayerHasTouched()) AppOpenAdManager::Instance().LoadAd();
}

void AppOpenAdLauncher::OnAppStateChanged(services::AppState state) {
    engine::Log::Info(std::string("App State changed to : ") + engine::EnumName(state));
    if (state == services::AppState::Foreground && PlayerHasTouched() && AdConstants::resumeFromAds)
        AppOpenAdManager::Instance().ShowAdIfAvailable();
}

}  // namespace adkit
