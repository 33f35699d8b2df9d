/*
 * Checks what follows a rewarded advertisement: the controller announces a payout, a cancellation
 * or a missing video, and receivers in the scene answer with the stored action or a notice on
 * screen. The action sits in the static slot PluginCallbackManager::reward, which all receivers
 * share, so a test stores it before the showing. A second group covers how manager singletons are
 * found, created and rid of duplicates. The last one runs the debugging receiver and the test
 * screen against the same controller, reading their effects from logs, labels and network calls.
 */
#include "AdControllerFixture.h"
#include "adkit/ads/AdConstants.h"
#include "adkit/ads/PluginCallbackManager.h"
#include "adkit/ads/PluginCallbacksTest.h"
#include "adkit/ads/RewardNotice.h"
#include "adkit/ads/RewardedInterstitialManager.h"
#include "adkit/ads/TestingAds.h"
#include "adkit/ads/ThreeTierManager.h"
#include "adkit/rating/RateUsTemplates.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace {

using adkit::AdConstants;
using adkit::AdController;
using adkit::PluginCallbackManager;
using Kind = AdController::AdType;
using services::Outcome;

class Receivers : public testing_support::AdControllerFixture {
protected:
    // The base class sets up first, and the latency is changed before a test makes its controller
    // from `config`. With no latency to wait out, Watch() has to allow only for the showing and
    // the gap after it.
    void SetUp() override {
        AdControllerFixture::SetUp();
        config.adMediation.rewarded.latency = 0.0;
    }
    PluginCallbackManager& Receiver(const std::string& name = "PluginCallbackManager") {
        return Object(name).AddComponent<PluginCallbackManager>();
    }
    // One rewarded advertisement to its close, and past the least gap before the next one.
    void Watch() {
        // AdDelayReward is part of the wait so that Watch() can be called twice in a row; the
        // extra 0.1 keeps the end clear of the boundary.
        ads->ShowAd(Kind::REWARDED);
        RunFor(config.adMediation.showLatency + config.adMediation.rewarded.viewSeconds + AdConstants::AdDelayReward +
               0.1);
    }
};

// Each enabled receiver runs the shared action for itself, so one payout with two of them counts 2
// and a second payout brings it to 4. An action that must pay once needs exactly one enabled
// receiver.
TEST_F(Receivers, EveryEnabledReceiverRunsThePendingRewardOnce) {
    MakeStarted();
    Receiver("first");
    Receiver("second");
    PluginCallbackManager& disabled = Receiver("disabled");
    disabled.SetEnabled(false);
    int paid = 0;
    PluginCallbackManager::reward = [&] { ++paid; };
    Watch();
    EXPECT_EQ(paid, 2);
    // Nothing clears the slot: the next payout runs the same action again.
    Watch();
    EXPECT_EQ(paid, 4);
}

// The test receiver hears the payout by itself and never runs the stored action, so its log line
// proves that the payout was announced although `paid` stays 0.
TEST_F(Receivers, WithNoEnabledReceiverARewardChangesNothingButTheTestReceiverStillLogs) {
    MakeStarted();
    Receiver().SetEnabled(false);
    Object("PluginCallbacksTest").AddComponent<adkit::PluginCallbacksTest>();
    int paid = 0;
    PluginCallbackManager::reward = [&] { ++paid; };
    Watch();
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(Logged("========== Earned Reward ================="), 1);
}

TEST_F(Receivers, APayoutWithNoPendingActionDoesNothingAndAnActionMayReplaceItself) {
    MakeStarted();
    Receiver();
    Watch();  // no action stored: nothing to run
    // The payout was announced even though the slot held nothing, so the receiver has to cope with
    // an empty slot.
    EXPECT_EQ(gave, 1);

    std::vector<int> ran;
    // The action overwrites the slot it was started from while it is still running, so a receiver
    // has to withstand that. The replacement waits for the next payout: 1 from the first showing,
    // 2 from the second, and nothing run twice.
    PluginCallbackManager::reward = [&] {
        ran.push_back(1);
        PluginCallbackManager::reward = [&] { ran.push_back(2); };
    };
    Watch();
    Watch();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// `name` ends up in the test's name, `show` is the scripted outcome, and `notice` is the object
// expected in the scene.
struct NoticeCase {
    const char* name;
    Outcome show;
    const char* notice;
};

class Notices : public Receivers, public testing::WithParamInterface<NoticeCase> {};

TEST_P(Notices, AnUnpaidOutcomePutsUpItsNoticeWhichLetsTouchesThroughAndLeavesAfterThreeSeconds) {
    const NoticeCase& c = GetParam();
    config.adMediation.rewarded.show = {c.show};
    MakeStarted();
    Receiver();
    int paid = 0;
    PluginCallbackManager::reward = [&] { ++paid; };
    ads->ShowAd(Kind::REWARDED);
    // Up to the outcome, then a frame for the notice's first frame.
    RunFor(c.show.is("fail") ? config.adMediation.showLatency + 0.02
                             : config.adMediation.showLatency + config.adMediation.rewarded.viewSeconds + 0.02);
    engine::GameObject* notice = world->FindObjectByName(c.notice);
    ASSERT_NE(notice, nullptr) << c.notice;
    EXPECT_EQ(paid, 0);
    // The two notices exclude each other: whichever one the case expects, the other must be
    // absent.
    EXPECT_EQ(
        world->FindObjectByName(std::string(c.notice) == "RewardCancelled" ? "NoVideoAvailable" : "RewardCancelled"),
        nullptr);
    for (auto* graphic : notice->GetComponentsInChildren<engine::Graphic>()) EXPECT_FALSE(graphic->raycastTarget);

    // The notice destroys itself during the runs below, so the raw pointer is exchanged for a Ref
    // that can still be asked. Alive after 2.9 seconds and gone after 3.1 brackets the
    // three-second life.
    engine::Ref<engine::GameObject> ref(notice);
    RunFor(2.9);
    EXPECT_TRUE(ref);
    RunFor(0.2);
    EXPECT_FALSE(ref);
}

// The generator labels the tests Cancelled and ShowFailed instead of 0 and 1. Labels have to be
// unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Outcomes, Notices,
                         testing::Values(NoticeCase{"Cancelled", Outcome{"noReward", {}}, "RewardCancelled"},
                                         NoticeCase{"ShowFailed", Outcome::Fail("Timeout"), "NoVideoAvailable"}),
                         [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

TEST_F(Receivers, ANoticeTheContentRegisteredIsKept) {
    // The child object marks this template: "OwnNotice" can only appear if the receiver used the
    // registered one and did not replace it with a default.
    engine::TemplateRef own = engine::MakeTemplate(
        "NoVideoAvailable", [](engine::GameObject& root) { root.world().CreateObject("OwnNotice", &root); });
    engine::Resources::Register(adkit::RewardNotice::kNoVideoAvailablePath, own);
    Install(config);
    Receiver().NoRewardedVideo();
    EXPECT_NE(world->FindObjectByName("OwnNotice"), nullptr);
    // The registry is static and outlives the test, so the entry would reach later tests. The
    // check above is an EXPECT, which lets this line run even when it fails.
    engine::Resources::Unregister(adkit::RewardNotice::kNoVideoAvailablePath);
}

// ---------------------------------------------------------------- singletons

class Singletons : public testing_support::WorldFixture {};

using adkit::RewardedInterstitialManager;

// The object count proves that the second Instance() call reused the first object: two calls, one
// new object.
TEST_F(Singletons, InstanceCreatesOneObjectNamedAfterTheTypeWhenNoneExists) {
    const size_t before = world->objectCount();
    RewardedInterstitialManager* first = RewardedInterstitialManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "RewardedInterstitialManager");
    EXPECT_EQ(RewardedInterstitialManager::Instance(), first);
    EXPECT_EQ(world->objectCount(), before + 1);
}

TEST_F(Singletons, InstanceFindsOneAlreadyInTheScene) {
    auto& placed = Object("Managers").AddComponent<RewardedInterstitialManager>();
    // With the pointer still set, Instance() could simply return it and the search through the
    // scene would go untested.
    RewardedInterstitialManager::instance = nullptr;  // as if the scene's own had not registered yet
    const size_t before = world->objectCount();
    EXPECT_EQ(RewardedInterstitialManager::Instance(), &placed);
    EXPECT_EQ(world->objectCount(), before);
}

TEST_F(Singletons, ALaterDuplicateRemovesItsObjectAndTheFirstKeepsWorkingAcrossSceneLoads) {
    world->SetBuildList({{"Empty", nullptr}});
    auto& first = Object("Managers").AddComponent<RewardedInterstitialManager>();
    engine::GameObject& other = Object("More managers");
    other.AddComponent<RewardedInterstitialManager>();
    // Refers to the whole object, not the component: the duplicate takes its GameObject with it,
    // so nothing else should be placed on an object that may turn out to be one.
    engine::Ref<engine::GameObject> otherRef(&other);
    Frames(1);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(RewardedInterstitialManager::Instance(), &first);
    world->LoadScene(0);
    EXPECT_EQ(RewardedInterstitialManager::Instance(), &first);
}

// Here the newest component takes over Instance, where RewardedInterstitialManager keeps the
// first. With no ADS_KEY stored, advertisements count as on and showAd() is silent; storing 0
// makes it log the kind that was asked for.
TEST_F(Singletons, ThreeTierManagerSpeaksOnlyWhenAdvertisementsAreRemoved) {
    std::vector<std::string> logged;
    int id = engine::Log::AddListener(
        [&](std::string_view text, std::string_view, engine::LogKind) { logged.emplace_back(text); });
    Object("a").AddComponent<adkit::ThreeTierManager>();
    auto& latest = Object("b").AddComponent<adkit::ThreeTierManager>();
    EXPECT_EQ(adkit::ThreeTierManager::Instance, &latest);
    latest.showAd(adkit::ThreeTierManager::ThreeTierAd::INTERSTITIAL);
    EXPECT_TRUE(logged.empty());
    world->prefs().SetInt("ADS_KEY", 0);
    latest.showAd(adkit::ThreeTierManager::ThreeTierAd::OPEN_AD);
    EXPECT_EQ(logged, std::vector<std::string>{"USER has remove ads OPEN_AD cannnot be shown"});
    // The listener writes to the local vector, so it has to be removed before that vector goes out
    // of scope.
    engine::Log::RemoveListener(id);
}

// ---------------------------------------------------------------- debugging aids

TEST_F(Receivers, TheTestReceiverLogsEachOutcomeAndReadsItsRemoteKey) {
    config.remoteConfig.values = {{"Interstitial_Interval", "45.9"}, {"rate_us", "3"}, {"Other", "7"}};
    MakeStarted();
    adkit::PluginCallbacksTest* receiver = nullptr;
    world->Build([&] {
        receiver = &Object("PluginCallbacksTest").AddComponent<adkit::PluginCallbacksTest>();
        // The receiver looks for known keys inside this text and not for an equal one, so both
        // keys match while "Other", with its value of 7, is left out.
        receiver->dummyRemoteKey = "Interstitial_Interval_rate_us";
    });
    ads->CancelReward();
    ads->NoAdAvailable();
    EXPECT_EQ(Logged("========== Cancel Reward ================="), 1);
    EXPECT_EQ(Logged(std::string(59, '=') + " No Rewards" + std::string(59, '=')), 1);

    sandbox->remoteConfig().Fetch(0);
    RunFor(1.1);
    sandbox->remoteConfig().Activate();
    // The map passed along is empty, so the receiver must take the value from the activated remote
    // configuration. That is why fetching, the wait and activation come first.
    ads->OnFirebaseCompleteFetching({});
    // Both keys are in the text; the later one wins, truncated to a whole number.
    EXPECT_EQ(receiver->dummyDefaultRemoteValue, 3);
}

TEST_F(Receivers, TheTestReceiverRefusesAValueNoWholeNumberCanHold) {
    config.remoteConfig.values = {{"Interval", "1e12"}};
    Make();
    auto& receiver = Object("PluginCallbacksTest").AddComponent<adkit::PluginCallbacksTest>();
    receiver.dummyRemoteKey = "Interval";
    // A value unlike the remote one, so that keeping it can be told apart from storing a converted
    // result. 1e12 is far above 2147483647, the most a 32-bit int holds, and is reported in the
    // log instead.
    receiver.dummyDefaultRemoteValue = 5;
    sandbox->remoteConfig().Fetch(0);
    RunFor(1.1);
    sandbox->remoteConfig().Activate();
    receiver.OnRemoteDataFetched({});
    EXPECT_EQ(receiver.dummyDefaultRemoteValue, 5);
    EXPECT_EQ(Logged("Error Occur: remote value of \"Interval\" is out of range: 1e12"), 1);
}

TEST_F(Receivers, TheTestReceiverOpensTheRateDialogForTheScreensOrientationAndHidesTheBanner) {
    // The dialog is made from a registered template, so registration comes before the notice that
    // asks for it. The orientation is likewise set before the sandbox is built from `config`.
    adkit::RateUsTemplates::Register();
    config.device.orientation = services::ScreenOrientation::LandscapeLeft;
    MakeStarted();
    Object("PluginCallbacksTest").AddComponent<adkit::PluginCallbacksTest>();
    Clear();
    AdController::reviewDialogMethod.Raise();
    EXPECT_EQ(Logged("Rate event called"), 1);
    EXPECT_NE(world->FindObjectByName("NativeAndroidRateDialogMenu"), nullptr);
    EXPECT_EQ(Calls("destroyBanner"), 1);
}

TEST_F(Receivers, ASecondTestReceiverRemovesItself) {
    Install(config);
    auto& first = Object("PluginCallbacksTest").AddComponent<adkit::PluginCallbacksTest>();
    engine::GameObject& second = Object("PluginCallbacksTest (2)");
    second.AddComponent<adkit::PluginCallbacksTest>();
    engine::Ref<engine::GameObject> secondRef(&second);
    // The duplicate is looked for only after a frame, which gives its removal time to take effect.
    Frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(adkit::PluginCallbacksTest::Instance(), &first);
}

TEST_F(Receivers, TheTestScreenShowsOnlyTheLatestLogLine) {
    Install(config);
    auto& label = Object("DebugText").AddComponent<engine::Text>();
    auto& screen = Object("TestingAds").AddComponent<adkit::TestingAds>();
    screen.debugText = &label;
    engine::Log::Info("first line");
    engine::Log::Info("second line");
    // Each line replaces the label's text instead of adding to it: a line break, 38 equals signs,
    // another break and the message.
    EXPECT_EQ(label.text, "\n" + std::string(38, '=') + "\nsecond line");
    // Disabling stops the updates but does not empty the label, so the second line stays on it.
    screen.SetEnabled(false);
    engine::Log::Info("third line");
    EXPECT_EQ(label.text, "\n" + std::string(38, '=') + "\nsecond line");
}

TEST_F(Receivers, TheTestScreensButtonsDriveTheController) {
    Install(config);
    auto& screen = Object("TestingAds").AddComponent<adkit::TestingAds>();
    // The screen may be used before a controller exists, and a press then sends nothing to the
    // network.
    screen.ShowNativeBanner();  // no controller yet: nothing
    EXPECT_TRUE(Names("ad_mediation").empty());

    MakeStarted();
    Clear();
    screen.ShowNativeBanner();
    screen.DestroyAdaptiveBanner();
    screen.ShowIdleNativeBanner();
    screen.RequestRewardedAd();
    screen.CheckAndShowRewardedAd();
    // The whole list is compared, so an extra call from one of the five presses would fail the
    // test. The rewarded advertisement is only asked after: no show call for it is among the four.
    EXPECT_EQ(Names("ad_mediation"),
              (std::vector<std::string>{"loadBanner", "destroyBanner", "isRewardedAvailable", "isRewardedAvailable"}));
    EXPECT_EQ(Logged("========== Rewarded Ad Available =========="), 1);
    Clear();
    // Start-up has already loaded an interstitial, so this press can show one at once.
    screen.ShowInterstitilAd();
    EXPECT_EQ(Calls("showInterstitial"), 1);
}

}  // namespace
