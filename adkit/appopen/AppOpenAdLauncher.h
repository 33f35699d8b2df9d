#pragma once
#include "adkit/ads/GenericSingletonClass.h"
#include "services/MobileAds.h"

namespace adkit {

// Starts the app-open advertisements: the first load once the mobile-ads network has started, and
// a show when the app comes back to the foreground after a full-screen advertisement. Both only
// on a device where the player has touched the game before ("AppOpenCheck_" not 0).
class AppOpenAdLauncher : public GenericSingletonClass<AppOpenAdLauncher> {
public:
    // The first advertisement that loads in this run is shown at once; cleared by that show request.
    bool showShowOpenAdOnOpen = true;

    // Needs no launcher: it stays subscribed to the network's start-up for the run.
    static void LoadAd();
    void OnAppStateChanged(services::AppState state);

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    int appStateListener_ = 0;
    services::MobileAds* listenedTo_ = nullptr;
};

}  // namespace adkit
