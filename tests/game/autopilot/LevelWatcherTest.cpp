/*
 * Checks how level attempts become outcome records: won, lost or skipped, with the level, time,
 * pickups and multiplier. The tests install the watcher in the world before any level starts,
 * drive the level through the game manager or the body, and advance the world before reading the
 * outcomes, so that the watcher gets a step in which to notice the end. Pickups and strips are set
 * off by calling their trigger handlers with a hand-made contact, so no physics overlap has to be
 * arranged.
 */
#include "GameFixture.h"
#include "engine/physics/Contact.h"
#include "game/autopilot/LevelWatcher.h"
#include "game/pickups/Collectible.h"
#include "game/triggers/EndLevelMultiplier.h"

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
    // A prefix test: rfind from position 0 can match only at the start, so the text after the time
    // stays free to change.
    EXPECT_EQ(o.Describe().rfind("level 1 (template 0): won in 2.0 s, ", 0), 0u) << o.Describe();
}

// The report counts a pickup that appears while the level is under way and reads the farthest
// strip reached among those in play.
TEST_F(LevelWatcherTest, AWinCountsLatePickupsAndTheFarthestStripInPlay) {
    auto& watcher = Watch();
    auto level = engine::MakeTemplate("Strips", [](engine::GameObject& root) {
        // x8 is never touched and x10 is switched off later, so of the strips still active the
        // farthest one reached is x4. A watcher that took the highest name would report 8 or 10,
        // not 4.
        for (const char* name : {"x2", "x4", "x10", "x8"}) {
            engine::GameObject& strip = root.world().CreateObject(name, &root);
            strip.AddComponent<game::EndLevelMultiplier>();
        }
    });
    world->Build([&] {
        gm = &Object("GameManager").AddComponent<game::GameManager>();
        gm->levels = {level, level};
        gm->playerPrefab = game::PlayerTemplate::Player();
    });
    RunFor(1.0, 0.02f);
    engine::GameObject* root = gm->currentLevel.get();
    ASSERT_NE(root, nullptr);
    game::Collectible* pickup = nullptr;
    world->Build([&] { pickup = &world->CreateObject("Late", root).AddComponent<game::Collectible>(); });
    // This step runs between the pickup's creation and its collection, so the watcher can find it
    // while the level is under way.
    Steps(1);
    engine::TriggerContact spine;
    spine.tag = "Player_Spine";
    pickup->OnTriggerEnter(spine);
    for (const char* name : {"x2", "x4", "x10"})
        root->Find(name)->GetComponent<game::EndLevelMultiplier>()->OnTriggerEnter(spine);
    // Switched off only after it was reached: a strip that was hit but is no longer active must
    // not count.
    root->Find("x10")->SetActive(false);
    gm->isLevelEnd = true;  // as the end zone does
    Steps(1);
    gm->EndLevel();
    Steps(1);
    ASSERT_EQ(watcher.outcomes().size(), 1u);
    EXPECT_EQ(watcher.outcomes()[0].result, LevelOutcome::Result::Won);
    EXPECT_EQ(watcher.outcomes()[0].pickups, 1);
    EXPECT_EQ(watcher.outcomes()[0].multiplier, 4);
}

// A pickup taken out of the level stops counting once the watcher looks again, though nothing
// new was made in between.
TEST_F(LevelWatcherTest, APickupMovedOutOfTheLevelIsNotCounted) {
    auto& watcher = Watch();
    StartGame();
    RunFor(1.0, 0.02f);
    engine::GameObject* root = gm->currentLevel.get();
    ASSERT_NE(root, nullptr);
    engine::GameObject& outside = Object("Outside");
    game::Collectible* kept = nullptr;
    game::Collectible* moved = nullptr;
    world->Build([&] {
        kept = &world->CreateObject("Kept", root).AddComponent<game::Collectible>();
        moved = &world->CreateObject("Moved", root).AddComponent<game::Collectible>();
    });
    // Both pickups sit in the level for 0.6 s first, so the watcher can find the one that later
    // leaves. The second 0.6 s gives it time to look again before anything is collected.
    RunFor(0.6, 0.02f);
    moved->transform().SetParent(&outside.transform());
    RunFor(0.6, 0.02f);
    engine::TriggerContact spine;
    spine.tag = "Player_Spine";
    // Both are collected, so the single pickup in the report can only come from leaving out the
    // moved one.
    moved->OnTriggerEnter(spine);
    kept->OnTriggerEnter(spine);
    Steps(1);
    gm->EndLevel();
    Steps(1);
    ASSERT_EQ(watcher.outcomes().size(), 1u);
    EXPECT_EQ(watcher.outcomes()[0].pickups, 1);
}

TEST_F(LevelWatcherTest, AnAttemptThatRunsTooLongIsSkippedAndTheNextLevelFollows) {
    auto& watcher = Watch(1.0);
    StartGame();
    // Runs 0.2 s past the limit of 1 s: enough for one skip, too short for the next attempt to
    // time out as well.
    RunFor(1.2, 0.02f);
    ASSERT_EQ(watcher.outcomes().size(), 1u);
    EXPECT_EQ(watcher.outcomes()[0].result, LevelOutcome::Result::Skipped);
    EXPECT_EQ(world->prefs().GetInt("levelNo_UI", 1), 2);
    // The second attempt is at most about 0.7 s old here, still under its own limit of 1 s.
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
    // The fourth attempt is not played: the skip is recorded within these two steps, after the
    // three losses, and still carries level 1.
    Steps(2);
    const auto& o = watcher.outcomes();
    ASSERT_EQ(o.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(o[static_cast<size_t>(i)].result, LevelOutcome::Result::Lost);
    EXPECT_EQ(o[3].result, LevelOutcome::Result::Skipped);
    EXPECT_EQ(o[3].level, 1);
    EXPECT_EQ(watcher.count(LevelOutcome::Result::Lost), 3);
}

}  // namespace
