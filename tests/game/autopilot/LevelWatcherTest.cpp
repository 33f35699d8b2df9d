#include "GameFixture.h"
#include "game/autopilot/LevelWatcher.h"

namespace {

using game::LevelOutcome;

class LevelWatcherTest : public testing_support::GameFixture {
protected:
    game::LevelWatcher& Watch(double maxSeconds = 120.0) {
        game::LevelWatcher& w = game::LevelWatcher::Install(*world);
        w.maxSecondsPerLevel = maxSeconds;
        return w;
    }
};

TEST_F(LevelWatcherTest, AWinIsReportedWithItsLevelTemplateAndTime) {
    auto& watcher = Watch();
    StartGame();
    RunFor(2.0, 0.02f);
    gm->EndLevel();
    Steps(1);
    ASSERT_EQ(watcher.outcomes().size(), 1u);
    const LevelOutcome& o = watcher.outcomes()[0];
    EXPECT_EQ(o.result, LevelOutcome::Result::Won);
    EXPECT_EQ(o.level, 1);
    EXPECT_EQ(o.templateIndex, 0);
    EXPECT_NEAR(o.seconds, 2.0, 0.05);
    EXPECT_EQ(o.segments, static_cast<int>(Body().RagdollJoints.size()));
    EXPECT_EQ(o.Describe().rfind("level 1 (template 0): won in 2.0 s, ", 0), 0u) << o.Describe();
}

TEST_F(LevelWatcherTest, AnAttemptThatRunsTooLongIsSkippedAndTheNextLevelFollows) {
    auto& watcher = Watch(1.0);
    StartGame();
    RunFor(1.2, 0.02f);
    ASSERT_EQ(watcher.outcomes().size(), 1u);
    EXPECT_EQ(watcher.outcomes()[0].result, LevelOutcome::Result::Skipped);
    EXPECT_EQ(world->prefs().GetInt("levelNo_UI", 1), 2);
    RunFor(0.5, 0.02f);
    EXPECT_TRUE(watcher.attemptRunning());
}

TEST_F(LevelWatcherTest, ALevelLostThreeTimesIsSkippedWhenItComesBack) {
    auto& watcher = Watch();
    StartGame();
    for (int loss = 0; loss < 3; ++loss) {
        Steps(1);
        Body().LevelLostEffect();
        RunFor(3.2, 0.02f);  // the level flow restarts the same level
    }
    Steps(2);
    const auto& o = watcher.outcomes();
    ASSERT_EQ(o.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(o[static_cast<size_t>(i)].result, LevelOutcome::Result::Lost);
    EXPECT_EQ(o[3].result, LevelOutcome::Result::Skipped);
    EXPECT_EQ(o[3].level, 1);
    EXPECT_EQ(watcher.count(LevelOutcome::Result::Lost), 3);
}

}  // namespace
