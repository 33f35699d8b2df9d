/*
 * Takes the game manager through level starts, wins, losses and rewarded skips, and checks the
 * level it picks, the counters it stores, the ads it asks for and the analytics it sends. The
 * fixture installs recording services and a fake ad controller first; Make then builds the manager
 * with numbered level templates and steps one frame, which starts the first level. Preferences are
 * the shared state: levelNo is the index into the list and levelNo_UI the number shown and
 * reported, so a test that needs a certain start writes them before calling Make.
 */
#include "ServiceFakes.h"
#include "WorldFixture.h"
#include "adkit/ads/AdConstants.h"
#include "adkit/ads/AdController.h"
#include "adkit/ads/PluginCallbackManager.h"
#include "adkit/analytics/ProgressionAnalyticsManager.h"
#include "engine/core/Preferences.h"
#include "game/level/GameManager.h"

#include <limits>
#include <set>

using namespace engine;
using adkit::AdController;
using game::GameManager;

namespace {

// Shows nothing and pays no reward; it keeps the requests in call order, and a test that needs the
// reward calls the callback itself.
struct FakeAds : AdController {
    std::vector<std::string> calls;
    void ShowAd(AdType type) override {
        calls.push_back(type == AdType::INTERSTITIAL ? "interstitial"
                        : type == AdType::REWARDED   ? "rewarded"
                                                     : "other");
    }
    void ShowBannerAd(BannerAdTypes) override { calls.push_back("banner"); }
    void PromptRateMenu(bool) override { calls.push_back("rate"); }
};

// A level template that remembers which index it was.
struct LevelIndex : Component {
    // Stays at -1 unless the template's setup has run, so it can't be mistaken for the first
    // level.
    int index = -1;
};

class LevelFlow : public testing_support::WorldFixture {
protected:
    // The analytics and ads have to be in place before Make, because its first frame already
    // starts a level and reports it.
    void SetUp() override {
        WorldFixture::SetUp();
        analytics = std::make_shared<testing_support::RecordingAnalytics>();
        gameAnalytics = std::make_shared<testing_support::RecordingGameAnalytics>();
        world->SetService<services::EventAnalytics>(analytics);
        world->SetService<services::GameAnalytics>(gameAnalytics);
        ads = &Object("ads").AddComponent<FakeAds>();
        Object("progression").AddComponent<adkit::ProgressionAnalyticsManager>();
    }

    GameManager& Make(int levelCount) {
        GameManager* gm = nullptr;
        world->Build([&] {
            gm = &Object("GameManager").AddComponent<GameManager>();
            // The index is captured by value, since a template's setup may run after the loop
            // variable has changed or gone.
            for (int i = 0; i < levelCount; ++i)
                gm->levels.push_back(MakeTemplate(
                    "Level" + std::to_string(i), [i](GameObject& root) { root.AddComponent<LevelIndex>().index = i; }));
        });
        world->Step(0.02f);  // first frame: StartLevel
        return *gm;
    }
    int CurrentIndex(GameManager& gm) { return gm.currentLevel->GetComponent<LevelIndex>()->index; }
    int Pref(const char* key, int def) { return world->prefs().GetInt(key, def); }
    void WinAndAdvance(GameManager& gm) {
        gm.EndLevel();
        // The next level doesn't start at once after a win; the wait is just over three seconds,
        // enough for one change of level but not for a second.
        RunFor(3.1);
    }
    // Counts over the whole test, so a caller interested in one level start compares the values
    // before and after it.
    int Count(const std::string& call) {
        return static_cast<int>(std::count(ads->calls.begin(), ads->calls.end(), call));
    }

    std::shared_ptr<testing_support::RecordingAnalytics> analytics;
    std::shared_ptr<testing_support::RecordingGameAnalytics> gameAnalytics;
    FakeAds* ads = nullptr;
};

TEST_F(LevelFlow, FreshInstallPlaysInOrderThenRandomPicksNeverTheFirst) {
    GameManager& gm = Make(10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(CurrentIndex(gm), i);
        EXPECT_EQ(Pref("levelNo_UI", 1), i + 1);
        WinAndAdvance(gm);
    }
    std::set<int> picks;
    // The ten levels have been won once, so the shown number goes on from 11 while the index is
    // now random from 1 to 9. Index 0 must not come back.
    for (int i = 0; i < 60; ++i) {
        int k = CurrentIndex(gm);
        EXPECT_GE(k, 1);
        EXPECT_LT(k, 10);
        picks.insert(k);
        EXPECT_EQ(Pref("levelNo_UI", 1), 11 + i);
        WinAndAdvance(gm);
    }
    // Sixty picks among nine levels give more than five different ones unless the choice is stuck
    // or badly uneven.
    EXPECT_GT(picks.size(), 5u);
}

TEST_F(LevelFlow, StoredIndexPastTheListIsReplacedAndStored) {
    // Index 42 doesn't exist in a list of five. The replacement must be from 1 to 4, and it must
    // be stored so that the preference agrees with the running level.
    world->prefs().SetInt("levelNo", 42);
    GameManager& gm = Make(5);
    int k = CurrentIndex(gm);
    EXPECT_GE(k, 1);
    EXPECT_LT(k, 5);
    EXPECT_EQ(Pref("levelNo", 0), k);
}

TEST_F(LevelFlow, InterstitialFromIndexFourAndRatePromptAtFixedIndices) {
    GameManager& gm = Make(20);
    std::vector<std::pair<bool, bool>> seen;  // (interstitial, rate) per start
    for (int i = 0; i < 20; ++i) {
        // For index 0 the level was already started by Make, so both counts are unchanged and the
        // entry is false, false; later entries see what the advance added.
        int before = Count("interstitial"), rateBefore = Count("rate");
        if (i > 0) WinAndAdvance(gm);
        seen.push_back({Count("interstitial") > before, Count("rate") > rateBefore});
    }
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(seen[static_cast<size_t>(k)].first, k > 3) << "index " << k;
        bool rate = k == 4 || k == 6 || k == 10 || k == 19;
        EXPECT_EQ(seen[static_cast<size_t>(k)].second, rate) << "index " << k;
    }
}

TEST_F(LevelFlow, LossKeepsBothCountersAndRestartsTheSameLevel) {
    world->prefs().SetInt("levelNo", 2);
    world->prefs().SetInt("levelNo_UI", 3);
    GameManager& gm = Make(5);
    gm.isLevelLost = true;
    // The flag for the end of the level is set at once, but the restart waits the three seconds
    // passed in, so 3.1 seconds later the same level runs with the flag cleared.
    gm.LostLevel(3.0f);
    EXPECT_TRUE(gm.isLevelEnd);
    RunFor(3.1);
    EXPECT_EQ(CurrentIndex(gm), 2);
    EXPECT_FALSE(gm.isLevelEnd);
    EXPECT_EQ(Pref("levelNo", 0), 2);
    EXPECT_EQ(Pref("levelNo_UI", 1), 3);
    // The reported number is the shown one, 3, and not the index 2. No LevelEnded appears, and the
    // restart counts as a new start.
    EXPECT_EQ(analytics->Summary(),
              (std::vector<std::string>{"Levels:LevelStarted=3", "Levels:LevelLost=3", "Levels:LevelStarted=3"}));
    EXPECT_EQ(gameAnalytics->sent,
              (std::vector<std::string>{"progression:Started:Levels:3", "progression:Failed:Levels:3",
                                        "progression:Started:Levels:3"}));
}

// A crafted or very old store: the level, session and launch counters stay at the top of the int
// range instead of wrapping to a negative level (UBSan checks the arithmetic in the asan build).
TEST_F(LevelFlow, CountersAtTheTopOfTheRangeStayThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    for (const char* key : {"levelNo_UI", "GameSession", "ByteBrewConstant"}) world->prefs().SetInt(key, kMax);
    GameManager& gm = Make(5);
    WinAndAdvance(gm);
    EXPECT_EQ(Pref("levelNo_UI", 1), kMax);
    // The ended level is reported as one below the counter after the win. Normally the counter
    // goes from 1 to 2 and the event says 1; here the counter can't rise, so the event says the
    // maximum minus one.
    EXPECT_EQ(analytics->Summary()[1], "Levels:LevelEnded=" + std::to_string(kMax - 1));
    adkit::AdConstants::CountGameSession();
    EXPECT_EQ(Pref("GameSession", 0), kMax);
    Object("second progression").AddComponent<adkit::ProgressionAnalyticsManager>();  // counts a launch
    EXPECT_EQ(Pref("ByteBrewConstant", 0), kMax);
}

TEST_F(LevelFlow, WinSequenceRunsOnceWhenStripsAndFinishBothFire) {
    GameManager& gm = Make(5);
    gm.EndLevel();
    // The second call comes while the first win is still waiting for its next level; it must
    // neither advance the counter again nor send a second LevelEnded.
    gm.EndLevel();
    RunFor(3.1);
    EXPECT_EQ(Pref("levelNo_UI", 1), 2);
    EXPECT_EQ(analytics->Summary(),
              (std::vector<std::string>{"Levels:LevelStarted=1", "Levels:LevelEnded=1", "Levels:LevelStarted=2"}));
}

TEST_F(LevelFlow, RewardedSkipAdvancesAtOnceAndSuppressesTheNextInterstitial) {
    world->prefs().SetInt("levelNo", 4);
    world->prefs().SetInt("levelNo_UI", 5);
    GameManager& gm = Make(10);
    // Index 4 is the first with an interstitial, so the start made by Make has already asked for
    // one.
    EXPECT_EQ(Count("interstitial"), 1);
    gm.OnClickSkipLevel();
    EXPECT_EQ(ads->calls.back(), "rewarded");
    // The skip leaves its continuation in this static callback, which stands for the ad being
    // watched to its end. Nothing advances until it is called.
    ASSERT_TRUE(adkit::PluginCallbackManager::reward);
    adkit::PluginCallbackManager::reward();  // the reward is paid
    // One frame is enough, without the three-second wait that follows a win.
    Frames(1);
    EXPECT_EQ(CurrentIndex(gm), 5);
    EXPECT_EQ(Count("interstitial"), 1);  // suppressed after the skip
    EXPECT_EQ(analytics->Summary().back(), "Levels:LevelStarted=6");
    // The skip event sits between the start of level 5 and the start of level 6, in place of a
    // LevelEnded.
    EXPECT_EQ(analytics->Summary()[1], "RA_LevelSkipped");
    WinAndAdvance(gm);
    EXPECT_EQ(Count("interstitial"), 2);  // and requested again after that
}

TEST_F(LevelFlow, SkipIntoAnEarlyLevelKeepsTheSuppressionForLater) {
    world->prefs().SetInt("levelNo", 1);
    GameManager& gm = Make(10);
    gm.OnClickSkipLevel();
    adkit::PluginCallbackManager::reward();
    Frames(1);
    EXPECT_TRUE(gm.isRewardedSkipPending());  // index 2: nothing requested, flag kept
    WinAndAdvance(gm);                        // index 3
    WinAndAdvance(gm);                        // index 4: this one goes without interstitial
    // Index 4 would normally ask for an interstitial; the skip made at index 1 is used up there,
    // which also clears the flag.
    EXPECT_EQ(Count("interstitial"), 0);
    EXPECT_FALSE(gm.isRewardedSkipPending());
}

TEST_F(LevelFlow, FirstFrameAsksForTheBannerOnce) {
    Make(3);
    // Together with the frame in Make, six frames run, and the request must not be repeated in the
    // later ones.
    Frames(5);
    EXPECT_EQ(Count("banner"), 1);
}

}  // namespace
