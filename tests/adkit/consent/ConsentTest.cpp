/*
 * Plays the consent scene from loading to the move into scene 1, against scripted answers of the
 * ad and consent services. Start sets up the sandbox, loads the shipped build settings and loads
 * the scene, so answers in config have to be scripted before it is called. The flow is then
 * observed from outside: the recorded consent calls, the analytics consents, the stored
 * GoogleAppTracking value and the active scene index. Reaching scene 1 means the flow has ended,
 * whether or not consent was obtained.
 */
#include "adkit/consent/AppTrackingConsent.h"
#include "adkit/startup/ConsentScene.h"
#include "engine/core/Preferences.h"
#include "tests/adkit/analytics/KitFixture.h"

namespace {

using adkit::AppTrackingConsent;
using services::Outcome;

// The consent scene at build index 0 in front of an empty scene 1.
class Consent : public kit_test::KitFixture {
protected:
    // The designer callback changes the consent component after the scene is built and before time
    // runs. Without one, the scene keeps its own values.
    void Start(std::function<void(AppTrackingConsent&)> designer = {}) {
        Sandbox();
        build = *services::BuildSettings::Load(services::BuildSettings::DefaultFile());
        auto scene = adkit::ConsentScene::Definition(build);
        if (designer) {
            // The original builder is copied first because the replacement calls it; calling
            // scene.build from inside would make it call itself.
            auto base = scene.build;
            scene.build = [base, designer](engine::World& w) {
                base(w);
                designer(*w.FindObjectByName("AppTrackingConsent")->GetComponent<AppTrackingConsent>());
            };
        }
        world->SetBuildList({scene, {"Next", {}}});
        world->LoadScene(0);
    }
    int Scene() const { return world->activeSceneIndex(); }
    // A missing key reads as 0, so this is false both for a key never written and for a stored 0.
    bool Tracked() { return world->prefs().GetInt("GoogleAppTracking", 0) == 1; }
    std::vector<std::string> ConsentCalls() const { return Names("consent"); }

    services::BuildSettings build;
};

TEST_F(Consent, AFirstStartShowsTheFormGrantsEveryConsentAndRemembersIt) {
    Start();
    RunFor(4.0);
    // The full order of a successful run: the information update is answered before the status is
    // read, and the form is loaded before it is shown.
    EXPECT_EQ(ConsentCalls(), (std::vector<std::string>{"requestInfoUpdate", "onInfoUpdated", "status", "loadForm",
                                                        "onFormLoaded", "showForm", "onFormDismissed"}));
    const auto& consent = sandbox->analytics().consent();
    using T = services::AnalyticsConsentType;
    // Stops the test here if the count is off, because the next check indexes four entries.
    ASSERT_EQ(consent.size(), 4u);
    EXPECT_EQ((std::vector<T>{consent[0].type, consent[1].type, consent[2].type, consent[3].type}),
              (std::vector<T>{T::AdUserData, T::AnalyticsStorage, T::AdPersonalization, T::AdStorage}));
    EXPECT_TRUE(Tracked());
    EXPECT_EQ(Scene(), 1);
    EXPECT_TRUE(sandbox->adMediation().consentGiven());
    EXPECT_EQ(sandbox->adMediation().metaData("do_not_sell"), "false");
    // The build's test devices reach both networks, behind "SIMULATOR".
    std::vector<std::string> devices{"SIMULATOR"};
    devices.insert(devices.end(), build.consentTestDevices.begin(), build.consentTestDevices.end());
    EXPECT_EQ(sandbox->mobileAds().requestConfiguration().testDeviceIds, devices);
    EXPECT_EQ(sandbox->consent().lastRequest().testDeviceHashedIds, devices);
    EXPECT_EQ(Logged("Consent information updated to Required. You may load the consent form."), 1);
}

TEST_F(Consent, ALaterStartAsksNothingAndMovesOnAsSoonAsTheNetworkIsUp) {
    Sandbox();
    // Stored before Start, because the flow looks for it once the scene runs. The test relies on
    // the value surviving the second Sandbox call inside Start.
    world->prefs().SetInt("GoogleAppTracking", 1);
    Start();
    // Brackets the scene change between 0.45 s and 0.55 s after loading.
    RunFor(0.45);
    EXPECT_EQ(Scene(), 0);
    RunFor(0.1);
    EXPECT_EQ(Scene(), 1);
    RunFor(5.0);
    EXPECT_TRUE(ConsentCalls().empty());
    EXPECT_TRUE(sandbox->analytics().consent().empty());
}

TEST_F(Consent, SwitchedOffTheFlowNeverAsksAndNeverWritesTheKey) {
    Start([](AppTrackingConsent& c) { c.shouldShowAppTracking = false; });
    RunFor(3.0);
    EXPECT_EQ(Scene(), 1);
    EXPECT_TRUE(ConsentCalls().empty());
    // Asks for the key itself, since Tracked could not tell an unwritten key from a stored 0.
    EXPECT_FALSE(world->prefs().HasKey("GoogleAppTracking"));
}

TEST_F(Consent, EachFailureIsLoggedAndTheAppGoesOnWithoutRememberingConsent) {
    struct Case {
        const char* name;
        std::function<void(services::SandboxConfig&)> script;
        const char* error;
    };
    const std::vector<Case> cases{
        {"no status",
         [](auto& c) {
             c.mobileAds.initialize = {Outcome{"none", {}}};
         },
         "The mobile-ads SDK initialization failed: no status came back"},
        {"update", [](auto& c) { c.consent.update = {Outcome::Fail("Network is unreachable")}; },
         "Failed to update consent information with error: Network is unreachable"},
        {"load", [](auto& c) { c.consent.load = {Outcome::Fail("Form unavailable")}; },
         "Failed to load consent form with error: Form unavailable"},
        {"load without error",
         [](auto& c) {
             c.consent.load = {Outcome{"failNoError", {}}};
         },
         "Failed to load consent form with error: unknown error"},
        {"show", [](auto& c) { c.consent.show = {Outcome::Fail("Activity gone")}; },
         "Failed to show consent form with error: Activity gone"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh setup, and its script must run between Restart and Start
        // to affect that run alone.
        Restart();
        c.script(config);
        Start();
        RunFor(4.0);
        // Comparing the whole list demands exactly one matching line, logged as an error.
        EXPECT_EQ(LogsWith(c.error), (std::vector<std::string>{std::string("error: ") + c.error})) << c.name;
        EXPECT_EQ(Scene(), 1) << c.name;
        EXPECT_FALSE(Tracked()) << c.name;
        EXPECT_TRUE(sandbox->analytics().consent().empty()) << c.name;
        EXPECT_TRUE(sandbox->adMediation().consentGiven())
            << c.name << ": the mediation network hears consent on every path";
    }
}

TEST_F(Consent, AStatusOfNotRequiredStillLoadsAndShowsTheForm) {
    config.consent.update = {Outcome{"notRequired", {}}};
    Start();
    RunFor(4.0);
    EXPECT_EQ(Count("consent", "showForm"), 1);
    EXPECT_TRUE(Tracked());
}

TEST_F(Consent, ANetworkThatNeverAnswersIsGivenUpOnButTheUserReadingTheFormIsNot) {
    config.mobileAds.initLatency = 60.0;
    Start();
    // Stops at 9.9 s and then at 10.1 s, on either side of the 10 s limit.
    RunFor(9.9);
    EXPECT_EQ(Scene(), 0);
    RunFor(0.2);
    EXPECT_EQ(Scene(), 1);
    EXPECT_EQ(LogsWith("No answer from the mobile-ads network's start-up within 10 s").size(), 1u);
    // Carries the clock to 70.1 s, beyond the answer that arrives after 60 s.
    RunFor(60.0);
    EXPECT_TRUE(ConsentCalls().empty()) << "the late answer finds the flow over";

    Restart();
    // Restart has to drop the 60 s latency set above; otherwise the flow would give up at 10 s and
    // scene 0 would be gone by the check at 25 s.
    config.consent.formSeconds = 30.0;
    Start();
    RunFor(25.0);
    EXPECT_EQ(Scene(), 0) << "still reading";
    // Reaches 35 s, leaving about 5 s for the other calls around the 30 s spent on the form.
    RunFor(10.0);
    EXPECT_EQ(Scene(), 1);
    EXPECT_TRUE(Tracked());
    EXPECT_TRUE(LogsWith("No answer").empty());
}

TEST_F(Consent, ResettingForgetsTheConsentGivenOnTheDevice) {
    Start();
    // No time has run yet, so this also needs the scene's objects to exist as soon as LoadScene
    // returns.
    auto* consent = world->FindObjectOfType<AppTrackingConsent>();
    ASSERT_NE(consent, nullptr);
    consent->ResetConsentInformation();
    EXPECT_EQ(Count("consent", "reset"), 1);
    EXPECT_EQ(Logged("Consent information has been reset."), 1);
}

}  // namespace
