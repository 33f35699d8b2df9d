// The level flow and the ad controller together, over the sandbox network: the skip button's
// rewarded advertisement and the start-of-level interstitial, as the game scene wires them.
#include "AdControllerFixture.h"
#include "adkit/ads/PluginCallbackManager.h"
#include "engine/core/Preferences.h"
#include "game/level/GameManager.h"

namespace {

using services::Outcome;

class LevelFlowAds : public testing_support::AdControllerFixture {
protected:
    // The controller on its object, the reward receiver, and the level flow over `levelCount`
    // empty levels; the first frame starts level 1 and the network.
    game::GameManager& Play(int levelCount, int cooldownSeconds = 0) {
        Make(Options().Cooldown(cooldownSeconds));
        world->Build([&] {
            Object("PluginCallbackManager").AddComponent<adkit::PluginCallbackManager>();
            gm = &Object("GameManager").AddComponent<game::GameManager>();
            for (int i = 0; i < levelCount; ++i)
                gm->levels.push_back(engine::MakeTemplate("Level" + std::to_string(i), {}));
        });
        RunFor(2.0);  // the network is up and has its rewarded advertisement
        return *gm;
    }
    int LevelUi() { return world->prefs().GetInt("levelNo_UI", 1); }
    int Skipped() { return static_cast<int>(Events("RA_LevelSkipped").size()); }
    void WatchFromSkip() {
        gm->OnClickSkipLevel();
        RunFor(config.adMediation.showLatency + config.adMediation.rewarded.viewSeconds + 0.1);
    }

    game::GameManager* gm = nullptr;
};

TEST_F(LevelFlowAds, AWatchedRewardSkipsTheLevelAndStartsTheNext) {
    Play(4);
    engine::Ref<engine::GameObject> level1 = gm->currentLevel;
    WatchFromSkip();
    EXPECT_EQ(Skipped(), 1);
    EXPECT_EQ(LevelUi(), 2);
    EXPECT_FALSE(level1);
    EXPECT_EQ(gm->currentLevel->name(), "Level1");
    EXPECT_EQ(Logged("LevelStarted: 2"), 1);
}

TEST_F(LevelFlowAds, AClosedEarlyAdvertisementShowsTheNoticeAndLeavesTheLevelAsItWas) {
    config.adMediation.rewarded.show = {Outcome{"noReward", {}}};
    Play(4);
    engine::Ref<engine::GameObject> level1 = gm->currentLevel;
    WatchFromSkip();
    EXPECT_EQ(Skipped(), 0);
    EXPECT_EQ(LevelUi(), 1);
    EXPECT_TRUE(level1);
    EXPECT_NE(world->FindObjectByName("RewardCancelled"), nullptr);
}

TEST_F(LevelFlowAds, NoFillShowsTheNoVideoNotice) {
    config.adMediation.rewarded.available = false;
    Play(4);
    gm->OnClickSkipLevel();
    Frames(1);
    EXPECT_EQ(Skipped(), 0);
    EXPECT_NE(world->FindObjectByName("NoVideoAvailable"), nullptr);
}

TEST_F(LevelFlowAds, InterstitialsAreAskedForFromTheFifthLevelOnAndShownPastTheCooldown) {
    Play(8, 30);
    auto win = [&] {
        gm->EndLevel();
        RunFor(3.1);
    };
    for (int level = 2; level <= 4; ++level) win();
    EXPECT_EQ(LevelUi(), 4);
    EXPECT_EQ(Events("ad_analysis").size(), 0u) << "no interstitial asked for in the first four levels";

    win();  // level 5, about 11 s after start-up: inside the first cooldown
    EXPECT_EQ(Logged("Interstitial Cooldown"), 1);
    EXPECT_EQ(Calls("showInterstitial"), 0);

    RunFor(20);
    win();  // level 6, past the cooldown
    EXPECT_EQ(Calls("showInterstitial"), 1);

    // A skipped level's successor gets no interstitial.
    RunFor(40);
    WatchFromSkip();
    EXPECT_EQ(LevelUi(), 7);
    EXPECT_EQ(Calls("showInterstitial"), 1);
}

}  // namespace
