/*
 * Takes one ad controller through creation, first frame, scene loads, duplication and destruction
 * over a sandboxed ad network, and reads the outcome from the recorded service calls and logs.
 * Make() stops before the network is started while MakeStarted() leaves it running, so the choice
 * between them decides which half of start-up a test observes. Clear() marks where the record read
 * by Calls, Logged, Names and MediationCalls begins, so it goes after the setup and before the
 * step under test. Static notices and the static instance pointer are checked alongside the
 * fixture's `ads`.
 */
#include "AdControllerFixture.h"
#include "adkit/ads/AdConstants.h"
#include "adkit/device/AdsSettings.h"
#include "adkit/device/DeviceSettingsManager.h"
#include "adkit/rating/InappReviewManager.h"
#include "engine/core/Preferences.h"
#include "engine/scene/World.h"

namespace {

using adkit::AdConstants;
using adkit::AdController;

// NetworkListeners() sums eight notices, so a handler left behind on one of them shows as a
// non-zero total after destruction, and a doubled subscription as a higher one. A notice the
// controller starts to use has to join the sum, or a leak on it goes unseen.
class ControllerLifecycle : public testing_support::AdControllerFixture {
protected:
    // The network's subscribers that belong to a controller, across every notice it raises.
    size_t NetworkListeners() {
        auto& s = sdk();
        return s.initializationCompleted.listenerCount() + s.bannerLoaded.listenerCount() +
               s.bannerLoadFailed.listenerCount() + s.interstitialReady.listenerCount() +
               s.interstitialClosed.listenerCount() + s.rewardedClosed.listenerCount() +
               s.rewardedRewarded.listenerCount() + s.impressionDataReady.listenerCount();
    }
    // Keeps the calls in order, which the start-up test compares. A setMetaData entry carries its
    // arguments, as in "setMetaData do_not_sell=false", because the name alone would not tell the
    // two keys apart.
    std::vector<std::string> MediationCalls() const {
        std::vector<std::string> out;
        for (const Line& l : Parsed()) {
            if (l.service != "ad_mediation") continue;
            std::string text = l.name;
            if (l.name == "setMetaData")
                text += " " + l.args["key"].get<std::string>() + "=" + l.args["value"].get<std::string>();
            out.push_back(text);
        }
        return out;
    }
};

// Creation sends the two flags and the pause setting; the first frame sends the flags again with
// the consent between them. The expected list pins all three ahead of "start", and the first load
// behind onInitializationCompleted.
TEST_F(ControllerLifecycle, CreationPreparesTheNetworkAndTheFirstFrameStartsIt) {
    Make();
    EXPECT_EQ(AdController::instance, ads);
    EXPECT_EQ(AdConstants::getGameSession(), 1);
    EXPECT_TRUE(sandbox->device().screenNeverSleeps());
    EXPECT_NE(ads->iapInstance.get(), nullptr);
    EXPECT_EQ(ads->iapInstance->gameObject().name(), "AdController");
    EXPECT_EQ(Logged("Start adcontroller"), 1);
    EXPECT_EQ(MediationCalls(), (std::vector<std::string>{"setMetaData do_not_sell=false",
                                                          "setMetaData is_child_directed=false", "setPauseGame"}));
    EXPECT_FALSE(sdk().started());

    Clear();
    RunFor(0.6);
    const std::vector<std::string> calls = MediationCalls();
    const std::vector<std::string> startUp{"setMetaData is_child_directed=false",
                                           "setConsent",
                                           "setMetaData do_not_sell=false",
                                           "validateIntegration",
                                           "pluginVersion",
                                           "start",
                                           "onInitializationCompleted",
                                           "loadInterstitial"};
    // Eight calls are expected and only the first eight are compared, so later traffic within the
    // 0.6 seconds does not matter. The size check must come first: moving an iterator eight places
    // into a shorter vector is undefined behaviour.
    ASSERT_GE(calls.size(), startUp.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<long>(startUp.size())), startUp);
    EXPECT_TRUE(ads->isSdkInitialized);
    EXPECT_EQ(sdk().metaData("do_not_sell"), "false");
    EXPECT_EQ(sdk().metaData("is_child_directed"), "false");
}

TEST_F(ControllerLifecycle, TheControllerOutlivesSceneLoads) {
    // The only scene in the list has no builder, so a controller found after the load can only be
    // the one made before it.
    world->SetBuildList({{"Empty", nullptr}});
    Make();
    world->LoadScene(0);
    EXPECT_EQ(AdController::instance, ads);
    EXPECT_TRUE(ads->IsAlive());
}

TEST_F(ControllerLifecycle, ASecondControllerLeavesWithoutCountingASessionOrTouchingTheNetwork) {
    MakeStarted();
    // Taken before the duplicate exists: an equal total afterwards shows that it left no handler
    // behind.
    const size_t listeners = NetworkListeners();
    Clear();
    AdController* second = nullptr;
    world->Build([&] { second = &Object("AdController (2)").AddComponent<AdController>(); });
    // The raw pointer cannot be tested once its object is destroyed; the Ref then reads as false.
    engine::Ref<AdController> secondRef(second);
    RunFor(1.0);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(AdController::instance, ads);
    EXPECT_EQ(AdConstants::getGameSession(), 1);
    EXPECT_EQ(NetworkListeners(), listeners);
    EXPECT_EQ(Calls("start"), 0);
    EXPECT_EQ(Calls("setMetaData"), 0);
    EXPECT_EQ(Logged("Start adcontroller"), 0);
}

TEST_F(ControllerLifecycle, ADestroyedControllerHearsNoMoreOfTheNetwork) {
    Make();
    Frames(1);  // start asked for; its completion is still to come
    // Without listeners at this point, the zero after the destruction would prove nothing.
    ASSERT_GT(NetworkListeners(), 0u);
    world->DestroyImmediate(&ads->gameObject());
    EXPECT_EQ(AdController::instance, nullptr);
    EXPECT_EQ(NetworkListeners(), 0u);
    // The network still completes its start with the controller gone. In the normal sequence that
    // completion leads to loadInterstitial, so zero loads shows that nobody acted on it.
    RunFor(2.0);
    EXPECT_TRUE(sdk().started());
    EXPECT_EQ(Calls("loadInterstitial"), 0);
}

TEST_F(ControllerLifecycle, DeviceSettingsOnTheObjectAreAppliedAtCreation) {
    Install(config);
    auto shipped = adkit::AdsSettings::LoadTemplate(adkit::AdsSettings::DefaultSettingsFile(),
                                                    adkit::AdsSettings::DefaultLowEndDevicesFile());
    ASSERT_TRUE(shipped) << shipped.error();
    engine::TemplateRef settings = *shipped;
    adkit::DeviceSettingsManager* manager = nullptr;
    // Assembled by hand so that the prefab is assigned in the same build as its component. The
    // check follows with no frame in between, which ties the work to creation and not to a first
    // update.
    world->Build([&] {
        engine::GameObject& object = Object("AdController");
        ads = &object.AddComponent<AdController>();
        manager = &object.AddComponent<adkit::DeviceSettingsManager>();
        manager->_adsSettingsPrefab = settings;
    });
    EXPECT_TRUE(manager->_adsSettings);
}

class RatingGate : public ControllerLifecycle, public testing::WithParamInterface<int> {};

TEST_P(RatingGate, ThePromptOnlyOpensForAUserWhoHasNotRated) {
    const int rate = GetParam();
    Install(config);
    // Stored before the controller is made, so the value is already in place throughout its
    // start-up.
    world->prefs().SetInt("RATE_KEY", rate);
    MakeStarted();
    Clear();
    ads->PromptRateMenu(false);
    RunFor(0.2);
    // A user who has rated sees nothing change, not even the banner.
    EXPECT_EQ(Calls("destroyBanner"), rate == 1 ? 1 : 0);
    EXPECT_EQ(Names("review").empty(), rate != 1);
}

// Having 2 beside 0 holds the condition to an exact match with 1: a test for non-zero would let 2
// through.
INSTANTIATE_TEST_SUITE_P(RateKey, RatingGate, testing::Values(1, 0, 2));

TEST_F(ControllerLifecycle, RemoteValuesAndSoundReachTheSubscribers) {
    Make();
    AdController::RemoteValues received;
    AdController::onFirebaseRemoteConfigSuccess.Subscribe(this,
                                                          [&](const AdController::RemoteValues& v) { received = v; });
    ads->OnFirebaseCompleteFetching({{"Interstitial_Interval", services::RemoteValue("45")}});
    // at() throws for an absent key, so the size is settled first. The value goes in as the text
    // "45" and is read back as the number 45.0.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.at("Interstitial_Interval").AsNumber(), 45.0);

    std::vector<bool> sound;
    AdController::updateGameSoundMethod.Subscribe(this, [&](bool on) { sound.push_back(on); });
    ads->UpdateGame_Sounds_Banners(true);
    EXPECT_EQ(sound, std::vector<bool>{true});
    EXPECT_EQ(Logged("-------- Game Sound => ON --------"), 1);
}

TEST_F(ControllerLifecycle, TheCheckedAccessorSaysWhenThereIsNoController) {
    Install(config);
    // The accessor logs the absence and still returns null, so a caller has to check the result.
    EXPECT_EQ(AdController::Instance(), nullptr);
    EXPECT_EQ(Logged("AdController instance is null. Make sure the instance is initialized before accessing it."), 1);
    Make();
    EXPECT_EQ(AdController::Instance(), ads);
}

TEST_F(ControllerLifecycle, ImpressionsReachTheHubAsRevenue) {
    MakeStarted();
    ads->ShowAd(AdController::AdType::INTERSTITIAL);
    RunFor(0.2);
    const auto& events = sandbox->analytics().events();
    auto impression = std::find_if(events.begin(), events.end(), [](auto& e) { return e.name == "ad_impression"; });
    ASSERT_NE(impression, events.end());
    EXPECT_EQ(impression->parameters.size(), 6u);
    // One showing gives one analytics event and one revenue entry; a second entry would mean the
    // same impression had been counted twice.
    EXPECT_EQ(sandbox->attribution().revenues().size(), 1u);
}

TEST_F(ControllerLifecycle, PauseAndResumeAreForwarded) {
    Make(Options().NoHub());  // the hub forwards them too
    Clear();
    world->Pause(true);
    world->Pause(false);
    const auto pauses = Parsed();
    std::vector<bool> forwarded;
    // Both calls bear the same name and only the `paused` argument tells them apart, so the order
    // of the values is what proves pause before resume.
    for (const Line& l : pauses)
        if (l.name == "setAppPaused") forwarded.push_back(l.args["paused"].get<bool>());
    EXPECT_EQ(forwarded, (std::vector<bool>{true, false}));
}

}  // namespace
