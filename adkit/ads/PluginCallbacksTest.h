#pragma once
#include "adkit/ads/AdController.h"
#include "engine/scene/Component.h"

#include <string>

namespace adkit {

// A debugging receiver: logs every result of the ad controller and reads one remote value.
// One per process; it survives scene loads and a later duplicate removes itself.
class PluginCallbacksTest : public engine::Component {
public:
    static PluginCallbacksTest* instance;
    // The same, with an error line in the log when there is none.
    static PluginCallbacksTest* Instance();

    std::string dummyRemoteKey;       // designer: remote keys contained in it are read
    int dummyDefaultRemoteValue = 0;  // designer default, then the last number read

    void EarnedReward();
    void CancelRewardedAd();
    void NoRewardedVideo();
    void promptReviewDialog();
    void OnRemoteDataFetched(const AdController::RemoteValues& values);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace adkit
