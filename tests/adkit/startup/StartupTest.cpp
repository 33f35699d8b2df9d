/*
 * Runs start-up scenes in a sandboxed world and checks when things happen. The first fixture
 * builds small scenes holding just a loader, a connection watcher or both, and the second loads
 * the shipped scene with its managers. Two clocks matter throughout: the hand-over waits in game
 * time, while the watcher checks the network every 5 seconds of real time and stops game time
 * while its panel is up. Config values must be set before the sandbox is made, which Scene() and
 * Load() do as their first step.
 */
#include "adkit/ads/AdConstants.h"
#include "adkit/analytics/KeshSessionAnalyticsManager.h"
#include "adkit/analytics/ProgressionAnalyticsManager.h"
#include "adkit/appopen/AppOpenAdLauncher.h"
#include "adkit/appopen/MobileAdsInitializationManager.h"
#include "adkit/device/GarbageMemoryManager.h"
#include "adkit/rating/InappReviewManager.h"
#include "adkit/startup/InternetCheckScript.h"
#include "adkit/startup/LoadSceneManager.h"
#include "adkit/startup/StartupScene.h"
#include "adkit/startup/StartupUi.h"
#include "engine/ui/UiSystem.h"
#include "tests/adkit/analytics/KitFixture.h"

namespace {

using adkit::InternetCheckScript;
using adkit::LoadSceneManager;
using services::Reachability;

// A start-up scene of the test's making at index 0, handing over to "Target" at index 1.
class Startup : public kit_test::KitFixture {
protected:
    // Loading index 0 runs `build` to fill the scene; "Target" has no builder and stays empty, so
    // reaching it is all that is tested.
    void Scene(std::function<void(engine::World&)> build) {
        Sandbox();
        world->SetBuildList({{"Start", std::move(build)}, {"Target", {}}});
        world->LoadScene(0);
    }
    // The delay is set right after the component is added, before any frame runs, so the loader's
    // first wait already uses it.
    static void HandOver(engine::World& w, float delay) {
        auto& loader = w.CreateObject("LoadSceneManager").AddComponent<LoadSceneManager>();
        loader.delay = delay;
        loader.sceneName = "Target";
    }
    static void Watcher(engine::World& w) {
        adkit::StartupUi::NoConnectionPanel(w.CreateObject("InternetCheck").AddComponent<InternetCheckScript>());
    }
    // Takes a moment on the real-time clock and turns it into the delay that Schedule() wants. The
    // change must arrive even while the panel holds the time scale at 0.
    void NetworkAt(double at, Reachability state) {
        world->Schedule(
            at - world->realtimeSinceStartup(), [this, state] { sandbox->network().Set(state); }, true);
    }
    // A missing panel counts as not up, so this can be asked before a watcher exists.
    bool PanelUp() const {
        engine::GameObject* panel = world->FindObjectByName("NoInternetPanel");
        return panel && panel->activeInHierarchy();
    }
    // Real time of the hand-over to "Target".
    double HandedOverAt() const {
        // Returns the first load of "Target" in the trace, or -1 if there was none, which no
        // expected time comes near.
        for (const Line& l : Parsed())
            if (l.service == "scene" && l.name == "loaded" && l.args["name"] == "Target") return l.rt;
        return -1.0;
    }
};

TEST_F(Startup, TheNamedSceneIsRequestedAfterTwoWaitsOfGameTime) {
    struct Case {
        float delay;
        double handOver;
    };
    // The loader waits its delay twice: 3 s gives 6 s and 1.5 s gives 3 s. With no delay only a
    // few frames pass, hence 0.05.
    for (const Case c : {Case{3.0f, 6.0}, Case{0.0f, 0.05}, Case{1.5f, 3.0}}) {
        // Each case needs a new world, so that its real time counts from 0 and the trace holds no
        // earlier hand-over.
        Restart();
        Scene([c](engine::World& w) { HandOver(w, c.delay); });
        RunFor(c.handOver + 0.1);
        EXPECT_EQ(world->activeSceneName(), "Target") << c.delay;
        EXPECT_NEAR(HandedOverAt(), c.handOver, 0.05) << c.delay;
    }
}

TEST_F(Startup, WhileThePanelIsUpTheHandOverStandsStill) {
    config.network.initial = Reachability::NotReachable;
    Scene([](engine::World& w) {
        Watcher(w);
        HandOver(w, 3.0f);
    });
    // The network is back at 3 s, but the watcher looks only at 0, 5, 10 s and so on, so the panel
    // stays until 5 s.
    NetworkAt(3.0, Reachability::ViaCarrierData);
    RunFor(4.9);
    EXPECT_TRUE(PanelUp());
    EXPECT_EQ(world->timeScale(), 0.0f);
    // Only the frames before the pause took hold add game time, so the loader's first wait has
    // hardly begun.
    EXPECT_LT(world->time(), 0.1);
    RunFor(0.2);  // the check at 5 s sees the network back
    EXPECT_FALSE(PanelUp());
    EXPECT_EQ(world->timeScale(), 1.0f);
    // Stops at about 12.1 s, past the expected hand-over at 5 + 6 = 11 s.
    RunFor(7.0);
    EXPECT_EQ(world->activeSceneName(), "Target");
    EXPECT_NEAR(HandedOverAt(), 11.0, 0.1) << "six seconds of game time, from when the panel went";
    EXPECT_TRUE(PanelUp() == false && world->FindObjectOfType<InternetCheckScript>()) << "the watcher stays";
}

TEST_F(Startup, ThePanelFollowsTheNetworkAndGivesBackTheTimeScaleFromBeforeIt) {
    config.network.initial = Reachability::NotReachable;
    Sandbox();
    // An unusual scale, set before the watcher exists, so that giving back 0.5 cannot be mistaken
    // for a reset to 1.
    world->SetTimeScale(0.5f);
    Scene(Watcher);
    Frames(1);
    EXPECT_TRUE(PanelUp()) << "offline at the watcher's first frame";
    EXPECT_EQ(world->timeScale(), 0.0f);
    world->SetTimeScale(2.0f);  // someone else's change while the panel is up is overwritten
    NetworkAt(7.0, Reachability::ViaLocalNetwork);
    // The check at 5 s still finds the network away and the one at 10 s finds it back, so the
    // panel is up at 9.9 s and gone at 10.1 s.
    RunFor(9.9);
    EXPECT_TRUE(PanelUp());
    RunFor(0.2);
    EXPECT_FALSE(PanelUp()) << "gone within 5 s of the network's return";
    EXPECT_EQ(world->timeScale(), 0.5f);
    NetworkAt(12.0, Reachability::NotReachable);
    // The scale is 0.5 from 10 s on, and the next check still comes at 15 s: the cycle does not
    // run on game time.
    RunFor(4.8);
    EXPECT_FALSE(PanelUp());
    RunFor(0.2);  // the check at 15 s
    EXPECT_TRUE(PanelUp());
    EXPECT_EQ(EventCount("NoInternetConnection"), 1) << "once per watcher, whatever the network does";
}

TEST_F(Startup, RetryChecksAtOnceAndRestartsTheCycle) {
    config.network.initial = Reachability::NotReachable;
    Scene(Watcher);
    RunFor(1.0);
    ASSERT_TRUE(PanelUp());
    sandbox->network().Set(Reachability::ViaCarrierData);
    EXPECT_TRUE(world->System<engine::UiSystem>().Click("RetryBtn"));
    EXPECT_FALSE(PanelUp());
    // Counted after the click, so the retry's own check is already included. The old cycle would
    // have checked at 5 s, inside the 4.9 s that follow; the restarted one checks at 6 s.
    const size_t checks = Times("network", "reachability").size();
    RunFor(4.9);
    EXPECT_EQ(Times("network", "reachability").size(), checks) << "the next check is 5 s after the retry";
    RunFor(0.2);
    EXPECT_EQ(Times("network", "reachability").size(), checks + 1);
}

TEST_F(Startup, AWatcherOfASceneLoadedAgainReportsAgainAndChecksOnItsOwn) {
    Scene(Watcher);
    RunFor(1.0);
    world->LoadScene(0);  // the first watcher was kept across the load; this is a second one
    RunFor(1.0);
    EXPECT_EQ(world->FindObjectsOfType<InternetCheckScript>().size(), 2u);
    EXPECT_EQ(EventCount("NoInternetConnection"), 2);
    RunFor(5.0);
    // In 7 seconds the first watcher checks at 0 and 5 s, and the second, created at 1 s, checks
    // at 1 and 6 s.
    EXPECT_EQ(Times("network", "reachability").size(), 4u) << "two independent 5-second cycles";
}

// The shipped start-up scene in front of a stand-in game scene.
class StartupScene : public kit_test::KitFixture {
protected:
    // Uses the settings and low-end device list that ship with the kit, so a broken shipped file
    // fails here with its own message.
    void Load() {
        Sandbox();
        auto shipped = adkit::AdsSettings::LoadTemplate(adkit::AdsSettings::DefaultSettingsFile(),
                                                        adkit::AdsSettings::DefaultLowEndDevicesFile());
        ASSERT_TRUE(shipped) << shipped.error();
        adkit::StartupScene::Options options{*shipped, "Game"};
        world->SetBuildList({adkit::StartupScene::Definition(options), {"Game", {}}});
        world->LoadScene(0);
        // Can be read only after LoadScene(), which creates the scene's managers before it
        // returns.
        hub = adkit::KeshAnalysisManager::Instance;
    }
};

TEST_F(StartupScene, TheControllersObjectCarriesItsCompanionsAndTheCooldownEntry) {
    Load();
    ASSERT_NE(adkit::AdController::instance, nullptr);
    engine::GameObject& object = adkit::AdController::instance->gameObject();
    EXPECT_EQ(object.GetComponent<adkit::KeshAnalysisManager>(), hub);
    EXPECT_NE(object.GetComponent<adkit::DeviceSettingsManager>(), nullptr);
    EXPECT_NE(object.GetComponent<adkit::AdsAnalysisManager>(), nullptr);
    EXPECT_NE(object.GetComponent<adkit::InappReviewManager>(), nullptr);
    ASSERT_FALSE(hub->remote_Data.empty());
    EXPECT_EQ(hub->remote_Data[0].name, "Interstitial_Cooldown");
    EXPECT_EQ(hub->remote_Data[0].type, adkit::KeshAnalysisManager::DataType::NUMBER);
    EXPECT_EQ(hub->remote_Data[0].DefaultValue_Number, 30);
    EXPECT_TRUE(adkit::KeshSessionAnalyticsManager::Instance->for40minutes);
    EXPECT_TRUE(adkit::ProgressionAnalyticsManager::instance->shouldDoInitilization);
}

// The fetched document applies its graphics rule here: 1024 MB is below the threshold of 2048,
// while 3735 MB of system memory is well above 1024. That rule sets lowEndDevice.
TEST_F(StartupScene, TheFetchFollowsTheAnalyticsStartUpAndAFetchedDocumentTakesEffectAtOnce) {
    // This device (3735 MB, 1024 MB of graphics memory) is low-end under the fetched document only.
    config.remoteConfig.values = {
        {"Interstitial_Cooldown", "45"},
        {"Device_Settings",
         R"({"platform":"Android","androidSettings":[{"os":"Android_11","deviceHardware":{"threshold_SystemMemory":1024,)"
         R"("threshold_GraphicsMemory":2048,"onlowGraphicsMemorySettings":{"lowEndDevice":true,"limitAds":false}}}]})"}};
    Load();
    // The three runs stop at about 0.45, 0.55 and 1.65 s: before the fetch, just after it was
    // sent, and after its values were applied.
    RunFor(0.45);
    EXPECT_FALSE(adkit::AdConstants::isLowEndDevice);
    EXPECT_EQ(Count("remote_config", "fetch"), 0) << "analytics is not up yet";
    RunFor(0.1);
    EXPECT_EQ(Count("remote_config", "fetch"), 1);
    RunFor(1.1);
    EXPECT_EQ(hub->remote_Data[0].DefaultValue_Number, 45);
    EXPECT_TRUE(adkit::AdConstants::isLowEndDevice);
}

TEST_F(StartupScene, AfterTheHandOverTheManagersLiveOnAndALaterCopyAddsNoSecondController) {
    Load();
    RunFor(6.2);
    ASSERT_EQ(world->activeSceneName(), "Game");
    // The loader and the splash belong to the start-up scene and go with it; the objects named
    // below must survive the load.
    EXPECT_EQ(world->FindObjectByName("LoadSceneManager"), nullptr);
    EXPECT_EQ(world->FindObjectByName("Splash"), nullptr);
    for (const char* name :
         {"AdController", "MobileAdsInitializationManager", "AppOpenAdLauncher", "InternetCheck",
          "ProgressionAnalyticsManager", "KeshSessionAnalyticsManager", "GarbageMemoryManager", "AnalyticsManager"})
        EXPECT_NE(world->FindObjectByName(name), nullptr) << name;

    // Builds the start-up scene a second time beside the surviving managers. The new copies must
    // give way within two frames, or ads would be started twice.
    world->LoadScene(0);
    Frames(2);
    EXPECT_EQ(world->FindObjectsOfType<adkit::AdController>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<adkit::KeshAnalysisManager>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<adkit::AppOpenAdLauncher>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<adkit::MobileAdsInitializationManager>().size(), 1u);
    // Still the single start from the first load.
    EXPECT_EQ(Count("ad_mediation", "start"), 1);
}

}  // namespace
