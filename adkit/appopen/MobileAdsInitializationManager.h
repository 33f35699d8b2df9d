#pragma once
#include "adkit/ads/GenericSingletonClass.h"
#include "engine/scene/Routine.h"
#include "engine/scene/StaticCallbackList.h"

namespace adkit {

// Starts the mobile-ads network about a second after its first frame (1 s of game time, or 2 s of
// real time while the game is paused), sets AdConstants::isAdmobSDKInitilized when the network
// reports completion and then calls every subscriber of mobileAdsSdkInitializationAddition, in the
// order they subscribed. A subscriber added after that completion is not called for it.
class MobileAdsInitializationManager : public GenericSingletonClass<MobileAdsInitializationManager> {
public:
    // Subscribe with an owner (usually `this`); a subscriber that goes away unsubscribes itself.
    static engine::StaticCallbackList<> mobileAdsSdkInitializationAddition;

    void InitializeMobileAdsSdk();

    void Start() override;

private:
    engine::Routine StartUp();
    bool started_ = false;
};

}  // namespace adkit
