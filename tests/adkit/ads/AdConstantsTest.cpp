/*
 * Checks the shared ad settings and helpers: which stored integers switch a feature on, which
 * calls save and take the banner down, how sessions are counted, and what the platform queries
 * answer. SetUp gives the fixture's world a preference store that counts saves, and tests compare
 * that count with the calls they made. The package and network tests first ask with no service
 * installed, then install a fake and change its state between questions.
 */
#include "adkit/ads/AdConstants.h"

#include "adkit/ads/AdController.h"
#include "ServiceFakes.h"
#include "LogCapture.h"
#include "WorldFixture.h"

#include <functional>
#include <optional>

namespace {

using adkit::AdConstants;
using adkit::AdController;
using namespace testing_support;

// Stands in for the controller: remembers which banners it was asked to take down.
struct BannerRecorder : AdController {
    std::vector<BannerAdTypes> destroyed;
    void DestroyBannerAd(BannerAdTypes type) override { destroyed.push_back(type); }
};

class AdConstantsTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        auto owned = std::make_unique<CountingPrefs>();
        prefs = owned.get();
        world->SetPreferences(std::move(owned));
    }
    // Creates the recorder on its own object; the removal test asserts that it has then become
    // AdController::instance, which is how the static helpers reach it.
    BannerRecorder& Controller() { return Object("AdController").AddComponent<BannerRecorder>(); }

    // Borrowed: the world owns the store, so this pointer dangles once the world is reset.
    CountingPrefs* prefs = nullptr;
};

struct GateCase {
    const char* key;
    std::function<bool()> gate;
    std::optional<int> stored;  // nothing stored: the default applies
    bool expected;
};

// The gates compare with 1 instead of testing for non-zero: 2, -1 and 7 all read as off, while a
// missing key reads as on.
TEST_F(AdConstantsTest, PreferenceGatesAreOnOnlyForExactlyOne) {
    const std::function<bool()> ads = AdConstants::shouldDisplayAds;
    const std::function<bool()> rate = AdConstants::shouldDisplayRateMenu;
    const std::function<bool()> cp = AdConstants::shouldDisplayCPMenu;
    const GateCase cases[] = {
        {"ADS_KEY", ads, std::nullopt, true}, {"ADS_KEY", ads, 1, true},    {"ADS_KEY", ads, 0, false},
        {"ADS_KEY", ads, 2, false},           {"ADS_KEY", ads, -1, false},  {"RATE_KEY", rate, std::nullopt, true},
        {"RATE_KEY", rate, 1, true},          {"RATE_KEY", rate, 0, false}, {"RATE_KEY", rate, 2, false},
        {"CP_Menu", cp, std::nullopt, true},  {"CP_Menu", cp, 1, true},     {"CP_Menu", cp, 7, false},
    };
    for (const GateCase& c : cases) {
        // Wiping the store lets a row that stores nothing stand anywhere in the table, whatever
        // the row before it left behind.
        prefs->DeleteAll();
        if (c.stored) prefs->SetInt(c.key, *c.stored);
        EXPECT_EQ(c.gate(), c.expected) << c.key << " holding " << (c.stored ? std::to_string(*c.stored) : "nothing");
    }
}

TEST_F(AdConstantsTest, RemovingAdsOrRatingSavesAtOnceAndTakesTheBannerDown) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"ADS_KEY", AdConstants::disableAds},
        {"RATE_KEY", AdConstants::userHasRatedApp},
    };
    BannerRecorder& controller = Controller();
    ASSERT_EQ(AdController::instance, &controller);
    for (const auto& [key, act] : cases) {
        controller.destroyed.clear();
        // The save count runs on across both cases, so each one is measured from its own starting
        // point.
        const int savesBefore = prefs->saves;
        act();
        // The fallback of 1 makes a missing key fail the check; only a 0 that was really written
        // passes.
        EXPECT_EQ(prefs->GetInt(key, 1), 0) << key;
        EXPECT_EQ(prefs->saves, savesBefore + 1) << key;
        EXPECT_EQ(controller.destroyed, std::vector{AdController::BannerAdTypes::BANNER}) << key;
    }
}

TEST_F(AdConstantsTest, WithoutAControllerOnlyTheKeyChanges) {
    // This test adds no controller, so both calls below must cope with a null instance and still
    // save once each, which gives the 2 at the end.
    ASSERT_EQ(AdController::instance, nullptr);
    AdConstants::disableAds();
    AdConstants::userHasRatedApp();
    EXPECT_FALSE(AdConstants::shouldDisplayAds());
    EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
    EXPECT_EQ(prefs->saves, 2);
}

TEST_F(AdConstantsTest, EnableAdsTurnsAdsBackOnWithoutABanner) {
    BannerRecorder& controller = Controller();
    AdConstants::disableAds();
    // Removing ads has just recorded a banner. Clearing the list leaves only what EnableAds might
    // add, which must be nothing.
    controller.destroyed.clear();
    AdConstants::EnableAds();
    EXPECT_TRUE(AdConstants::shouldDisplayAds());
    // One save comes from disableAds and one from EnableAds.
    EXPECT_EQ(prefs->saves, 2);
    EXPECT_TRUE(controller.destroyed.empty());
}

// The answer is yes when the count is a multiple of firstAppOpenSession. With its initial value of
// 2, counts 0, 2 and 4 pass while 1 and 3 do not; with 3, a count of 6 passes and 7 does not.
TEST_F(AdConstantsTest, FirstAppOpenFollowsTheSessionCount) {
    // Count before each start-up: 0 (never counted), then after each CountGameSession.
    const bool expected[] = {true, false, true, false, true};
    for (int count = 0; count < 5; ++count) {
        EXPECT_EQ(AdConstants::getGameSession(), count);
        EXPECT_EQ(AdConstants::CanShowFirstAppOpen(), expected[count]) << "count " << count;
        // Counting comes after the checks, so the loop variable and the stored count stay equal at
        // the top of each round.
        AdConstants::CountGameSession();
    }
    EXPECT_EQ(prefs->saves, 0) << "counting sessions leaves saving to the store";

    AdConstants::firstAppOpenSession = 3;
    prefs->SetInt("GameSession", 6);
    EXPECT_TRUE(AdConstants::CanShowFirstAppOpen());
    prefs->SetInt("GameSession", 7);
    EXPECT_FALSE(AdConstants::CanShowFirstAppOpen());
}

// The bold tag nests inside the colour tag, and an empty text still gets its tags.
TEST_F(AdConstantsTest, Colorize) {
    struct Case {
        const char* text;
        const char* color;
        bool bold;
        const char* expected;
    } cases[] = {
        {"Fetched", "green", false, "<color=green>Fetched</color>"},
        {"Fetched", "yellow", true, "<color=yellow><b>Fetched</b></color>"},
        {"", "red", true, "<color=red><b></b></color>"},
    };
    for (const Case& c : cases) EXPECT_EQ(AdConstants::Colorize(c.text, c.color, c.bold), c.expected);

    // The capture starts after the table has run, so the single entry expected can only come from
    // DebugGreen.
    engine::test::LogCapture log;
    AdConstants::DebugGreen("SDK ready");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "<color=green>SDK ready</color>");
}

// The switches are reached like statics but must start afresh with each World. A handful are moved
// off their initial values first, for instance adDelay from 30 to 5, so a value carried over from
// the old world would show.
TEST_F(AdConstantsTest, SwitchesStartFromTheirInitialValuesInEveryWorld) {
    AdConstants::showBannerAd = false;
    AdConstants::isLowEndDevice = true;
    AdConstants::adDelay = 5;
    AdConstants::firstAppOpenSession = 9;
    AdConstants::currentState = AdConstants::States::OnPause;
    // The old world is destroyed before the next is built. Assigning the new one directly would
    // construct it while the old one was still alive. The `prefs` pointer must not be used from
    // here on.
    world.reset();
    world = std::make_unique<engine::World>(1);

    EXPECT_FALSE(AdConstants::isAdmobSDKInitilized);
    EXPECT_FALSE(AdConstants::isLowEndDevice);
    EXPECT_FALSE(AdConstants::limitAds);
    for (bool show :
         {AdConstants::showBannerAd, AdConstants::showAdaptiveBannerAd, AdConstants::showNativeBannerAd,
          AdConstants::showStaticAd, AdConstants::showInterstitialAd, AdConstants::showRewardedAd,
          AdConstants::showRewardedInterstitialAd, AdConstants::showApplovinAppOpen, AdConstants::showAdmobAppOpen})
        EXPECT_TRUE(show);
    EXPECT_EQ(AdConstants::adDelay, 30);
    EXPECT_EQ(AdConstants::AdDelayReward, 1);
    EXPECT_FALSE(AdConstants::sawRewarded);
    EXPECT_FALSE(AdConstants::resumeFromAds);
    EXPECT_FALSE(AdConstants::IsAdWasShowing);
    EXPECT_EQ(AdConstants::firstAppOpenSession, 2);
    EXPECT_EQ(AdConstants::currentState, AdConstants::States::OnGameOver);
}

// A package matches by its whole name with case respected, so neither the prefix com.studio nor
// the upper-case spelling finds com.studio.other.
TEST_F(AdConstantsTest, InstalledPackageQuery) {
    EXPECT_FALSE(AdConstants::checkPackageAppIsPresent("com.studio.other")) << "no package list on this platform";

    FakePackages& installed = Install<services::InstalledPackages, FakePackages>(*world);
    EXPECT_FALSE(AdConstants::checkPackageAppIsPresent("com.studio.other")) << "empty list";
    installed.packages = {"com.example.browser", "com.studio.other"};
    EXPECT_TRUE(AdConstants::checkPackageAppIsPresent("com.studio.other"));
    EXPECT_FALSE(AdConstants::checkPackageAppIsPresent("com.studio"));
    EXPECT_FALSE(AdConstants::checkPackageAppIsPresent("COM.STUDIO.OTHER"));
    installed.packages.pop_back();
    EXPECT_FALSE(AdConstants::checkPackageAppIsPresent("com.studio.other")) << "the list is read afresh";
}

TEST_F(AdConstantsTest, InternetIsReachableOverWifiAndMobileData) {
    EXPECT_FALSE(AdConstants::isInternetReachable()) << "no reachability service";
    FakeNetwork& network = Install<services::NetworkReachability, FakeNetwork>(*world);
    const std::pair<services::Reachability, bool> cases[] = {
        {services::Reachability::NotReachable, false},
        {services::Reachability::ViaCarrierData, true},
        {services::Reachability::ViaLocalNetwork, true},
    };
    for (const auto& [reachability, expected] : cases) {
        network.current = reachability;
        EXPECT_EQ(AdConstants::isInternetReachable(), expected) << engine::EnumName(reachability);
        // Both functions must give the same answer in each state.
        EXPECT_EQ(AdConstants::GetInternetStatus(), expected);
    }
}

TEST_F(AdConstantsTest, EnableGCReturnsTheCollectorToAutomaticAndCollects) {
    FakeMemory& memory = Install<services::ManagedMemory, FakeMemory>(*world);
    // Starting from Disabled means the Enabled mode seen afterwards has to come from the call
    // itself.
    memory.mode = services::CollectorMode::Disabled;
    AdConstants::EnableGC();
    EXPECT_EQ(memory.mode, services::CollectorMode::Enabled);
    EXPECT_EQ(memory.fullCollections, 1);
}

}  // namespace
