#pragma once
#include "engine/scene/Component.h"

#include <functional>
#include <string>

namespace services {
struct PushMessage;
}

namespace adkit {

// Turns the ad controller's rewarded outcomes into game actions while it is enabled: a reward
// runs the pending action, a cancelled or missing advertisement puts up a notice
// ("RewardCancelled", "NoVideoAvailable"). It also hosts the push-messaging handlers.
class PluginCallbackManager : public engine::Component {
public:
    // The pending reward slot: whoever asks for a rewarded advertisement stores here, beforehand,
    // the action the reward pays for. Nothing clears it; it stays until replaced.
    static std::function<void()> reward;

    void GaveReward();
    void CancelRewardedAd();
    void NoRewardedVideo();

    // Listens to the push-messaging service; once per component.
    void InitializeMessaging();
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const services::PushMessage& message);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowNotice(const char* path);
    int tokenListener_ = 0;
    int messageListener_ = 0;
};

}  // namespace adkit
