/*
 * Connects the ad controller's rewarded events to the game. Between OnEnable and OnDisable a
 * reward runs the action in the static slot, while the two other outcomes instantiate a notice
 * template looked up by path, which Awake has made sure is registered. Push messaging runs on its
 * own schedule: it begins when InitializeMessaging is called and its listeners stay until
 * OnDestroy, even while the component is disabled.
 */
#include "adkit/ads/PluginCallbackManager.h"

#include "adkit/ads/AdController.h"
#include "adkit/ads/RewardNotice.h"
#include "engine/core/Log.h"
#include "engine/scene/StaticReset.h"
#include "engine/scene/World.h"
#include "services/PushMessaging.h"

namespace adkit {

using engine::Log;

std::function<void()> PluginCallbackManager::reward;
// The slot is static and would outlive the world, along with whatever objects its action has
// captured, so each world reset empties it.
static engine::AtWorldReset resetReward{[] { PluginCallbackManager::reward = nullptr; }};

void PluginCallbackManager::Awake() { RewardNotice::Register(); }

void PluginCallbackManager::OnEnable() {
    AdController::gaveRewardMethod.Subscribe(this, [this] { GaveReward(); });
    AdController::noRewardedVideoMethod.Subscribe(this, [this] { NoRewardedVideo(); });
    AdController::cancelRewardedAdMethod.Subscribe(this, [this] { CancelRewardedAd(); });
}

void PluginCallbackManager::OnDisable() {
    // The component's address is the key given to Subscribe. The handlers capture a bare this, so
    // one left behind could be called after the component is gone.
    AdController::gaveRewardMethod.Unsubscribe(this);
    AdController::noRewardedVideoMethod.Unsubscribe(this);
    AdController::cancelRewardedAdMethod.Unsubscribe(this);
}

void PluginCallbackManager::OnDestroy() {
    if (auto* push = world().GetService<services::PushMessaging>()) {
        if (tokenListener_) push->tokenReceived.RemoveListener(tokenListener_);
        if (messageListener_) push->messageReceived.RemoveListener(messageListener_);
    }
    tokenListener_ = messageListener_ = 0;
}

// An empty slot is skipped, since calling an empty std::function throws std::bad_function_call.
void PluginCallbackManager::GaveReward() {
    // A copy: the action may well store the next one in the slot while it runs.
    if (std::function<void()> action = reward) action();
}

void PluginCallbackManager::CancelRewardedAd() { ShowNotice(RewardNotice::kRewardCancelledPath); }

void PluginCallbackManager::NoRewardedVideo() { ShowNotice(RewardNotice::kNoVideoAvailablePath); }

void PluginCallbackManager::ShowNotice(const char* path) {
    engine::TemplateRef notice = engine::Resources::Load(path);
    if (!notice) {
        Log::Error(std::string("PluginCallbackManager: no template registered at \"") + path + "\"");
        return;
    }
    Log::Info(std::string("-------- Showing ") + path + " notice --------");
    world().Instantiate(*notice);
}

void PluginCallbackManager::InitializeMessaging() {
    auto* push = world().GetService<services::PushMessaging>();
    if (!push) {
        Log::Warning("PluginCallbackManager: no push-messaging service");
        return;
    }
    // The token id stands for both listeners, as they are added together. When the service was
    // missing the id is still 0, so a later call can try again.
    if (tokenListener_) return;
    // The listeners belong to the service, so they hold a weak reference and do nothing once this
    // component no longer exists.
    engine::Ref<PluginCallbackManager> self(this);
    tokenListener_ = push->tokenReceived.AddListener([self](const std::string& token) {
        if (self) self->OnTokenReceived(token);
    });
    messageListener_ = push->messageReceived.AddListener([self](const services::PushMessage& message) {
        if (self) self->OnMessageReceived(message);
    });
}

// The token identifies the device, so only its arrival is logged.
void PluginCallbackManager::OnTokenReceived(const std::string&) { Log::Info("Received a push registration token"); }

void PluginCallbackManager::OnMessageReceived(const services::PushMessage& message) {
    Log::Info("Received a new message from: " + message.from);
}

}  // namespace adkit
