/*
 * Logs the ad controller's rewarded outcomes, opens the rating dialog on request and copies a
 * remote number into a field. The first component to wake takes the static instance; a later one
 * destroys its own object. The controller's events drive the handlers between OnEnable and
 * OnDisable. The remote-data event serves only as a signal: its argument is ignored and the values
 * come from the RemoteConfig service.
 */
#include "adkit/ads/PluginCallbacksTest.h"

#include "adkit/ads/AdConstants.h"
#include "engine/core/Log.h"
#include "engine/scene/StaticReset.h"
#include "engine/scene/World.h"
#include "services/DeviceInfo.h"
#include "services/RemoteConfig.h"

#include <cmath>
#include <limits>

namespace adkit {

using engine::Log;

PluginCallbacksTest* PluginCallbacksTest::instance = nullptr;
// A raw pointer does not notice the end of its object, so the next world must start with none.
static engine::AtWorldReset resetInstance{[] { PluginCallbacksTest::instance = nullptr; }};

PluginCallbacksTest* PluginCallbacksTest::Instance() {
    if (!instance)
        Log::Error("PluginCallbacksTest instance is null. Make sure the instance is initialized before accessing it.");
    return instance;
}

void PluginCallbacksTest::Awake() {
    // The early return keeps a duplicate from replacing the registered instance or being marked to
    // survive scene loads.
    if (instance && instance != this) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(&gameObject());
}

void PluginCallbacksTest::OnDestroy() {
    // A duplicate is destroyed too, and without this test its end would clear the pointer to the
    // surviving instance.
    if (instance == this) instance = nullptr;
}

void PluginCallbacksTest::OnEnable() {
    AdController::gaveRewardMethod.Subscribe(this, [this] { EarnedReward(); });
    AdController::noRewardedVideoMethod.Subscribe(this, [this] { NoRewardedVideo(); });
    AdController::cancelRewardedAdMethod.Subscribe(this, [this] { CancelRewardedAd(); });
    AdController::reviewDialogMethod.Subscribe(this, [this] { promptReviewDialog(); });
    AdController::onFirebaseRemoteConfigSuccess.Subscribe(
        this, [this](const AdController::RemoteValues& values) { OnRemoteDataFetched(values); });
}

void PluginCallbacksTest::OnDisable() {
    AdController::gaveRewardMethod.Unsubscribe(this);
    AdController::noRewardedVideoMethod.Unsubscribe(this);
    AdController::cancelRewardedAdMethod.Unsubscribe(this);
    AdController::reviewDialogMethod.Unsubscribe(this);
    AdController::onFirebaseRemoteConfigSuccess.Unsubscribe(this);
}

void PluginCallbacksTest::EarnedReward() { Log::Info("========== Earned Reward ================="); }

void PluginCallbacksTest::CancelRewardedAd() { Log::Info("========== Cancel Reward ================="); }

void PluginCallbacksTest::NoRewardedVideo() {
    const std::string rule(59, '=');
    Log::Info(rule + " No Rewards" + rule);
}

void PluginCallbacksTest::promptReviewDialog() {
    if (!AdConstants::shouldDisplayRateMenu()) return;
    Log::Info("Rate event called");
    auto* device = world().GetService<services::DeviceInfo>();
    // Without a device service the portrait dialog is chosen. The orientation is read once, when
    // the dialog opens.
    const bool portrait = !device || services::IsPortrait(device->Orientation());
    const char* path = portrait ? "PotraitNativeAndroidRateDialogMenu" : "NativeAndroidRateDialogMenu";
    if (engine::TemplateRef dialog = engine::Resources::Load(path))
        world().Instantiate(*dialog);
    else
        Log::Error(std::string("PluginCallbacksTest: no template registered at \"") + path + "\"");
    if (AdController::instance) AdController::instance->HideBanner();
}

void PluginCallbacksTest::OnRemoteDataFetched(const AdController::RemoteValues&) {
    Log::Info("==================== Remote data fetched on the user side ====================");
    auto* remote = world().GetService<services::RemoteConfig>();
    if (!remote) {
        Log::Error("Error Occur: no remote-configuration service");
        return;
    }
    for (const auto& [key, value] : remote->AllValues()) {
        // The remote key is searched for inside dummyRemoteKey, not the reverse: with "level_cap"
        // the keys "level" and "level_cap" match, while "level_cap_2" does not. When several
        // match, the last one visited sets the field.
        if (dummyRemoteKey.find(key) == std::string::npos) continue;
        // Truncation goes toward zero, so 7.9 gives 7 and -7.9 gives -7. It precedes the range
        // test, so 2147483647.5 still fits. The negated form of that test also rejects NaN, for
        // which both comparisons are false; casting such a value to int would be undefined.
        const double number = std::trunc(value.AsNumber());
        // A value outside the int range has no whole-number reading; say so rather than wrap.
        if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())) {
            // The return ends the whole pass: later keys stay unread, and the field keeps its
            // default or the last number accepted.
            Log::Error("Error Occur: remote value of \"" + key + "\" is out of range: " + value.AsString());
            return;
        }
        dummyDefaultRemoteValue = static_cast<int>(number);
    }
}

}  // namespace adkit
