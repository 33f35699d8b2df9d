#include "ShippedLevels.h"
#include "engine/core/Preferences.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/LevelWatcher.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/player/Player.h"
#include "game/triggers/LevelComplete.h"
#include "services/sandbox/SandboxServices.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using game::LevelOutcome;
using testing_support::kShippedLevels;
using testing_support::LevelName;
using testing_support::ShippedLevels;

// Whatever a finger does, an attempt at a level ends: the play space is closed on every side but
// the front, where the final catch counts as the end zone. A finger pressed at the start and held
// for a minute, still or dragged, must have ended the attempt in a win or a loss by then.
struct Hold {
    const char* name;
    float dx, dy;  // the drag from where the finger went down, pixels
};
constexpr Hold kHolds[] = {
    {"still", 0, 0},           // straight up the jetpack's axis: the climb into the sky
    {"up", 0, 300},            // the steepest climb
    {"right", 300, 0},         // forward and off to the side
    {"upLeft", -300, 300},     // forward, up and to the other side
    {"downRight", 300, -300},  // forward and down past the ground's edge
};
constexpr double kHoldSeconds = 60.0;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr uint64_t kSeed = 7;

// The game scene at one shipped level, with the sandbox services and a watcher of its attempts;
// the level and the player are there after the first frame.
struct LevelPlay {
    explicit LevelPlay(int index) {
        world.prefs().SetInt("levelNo", index);
        world.prefs().SetInt("levelNo_UI", index + 1);
        world.SetBuildList({game::GameScene::Definition(ShippedLevels())});
        world.LoadScene(0);
        watcher.maxSecondsPerLevel = 1000.0;
        world.Step(kFrameSeconds);
    }
    engine::World world{kSeed};
    std::shared_ptr<services::SandboxServices> services = services::SandboxServices::Install(world);
    game::LevelWatcher& watcher = game::LevelWatcher::Install(world);
};

std::optional<LevelOutcome> HoldFinger(int index, const Hold& hold) {
    LevelPlay play(index);
    engine::World& world = play.world;
    const game::LevelWatcher& watcher = play.watcher;
    auto& input = world.System<engine::InputSystem>();
    input.FeedTouch(engine::TouchPhase::Press, 270, 300);
    input.FeedTouch(engine::TouchPhase::Move, 270 + hold.dx, 300 + hold.dy);
    while (world.time() < kHoldSeconds && watcher.outcomes().empty()) world.Step(kFrameSeconds);
    if (watcher.outcomes().empty()) return std::nullopt;
    return watcher.outcomes().front();
}

class HeldFinger : public ::testing::TestWithParam<std::tuple<int, Hold>> {};

TEST_P(HeldFinger, EndsTheAttemptWithinAMinute) {
    ASSERT_EQ(static_cast<int>(ShippedLevels().size()), kShippedLevels);
    const auto [index, hold] = GetParam();
    const auto outcome = HoldFinger(index, hold);
    ASSERT_TRUE(outcome) << LevelName(index) << ": a finger held " << hold.name << " for " << kHoldSeconds
                         << " s has not ended the attempt";
    // Holding on without steering is no way to win a level.
    if (hold.dx == 0 && hold.dy == 0) {
        EXPECT_NE(outcome->result, LevelOutcome::Result::Won) << LevelName(index) << ": " << outcome->Describe();
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, HeldFinger,
                         ::testing::Combine(::testing::Range(0, kShippedLevels), ::testing::ValuesIn(kHolds)),
                         [](const auto& info) {
                             return "template" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace

namespace {

// A body longer than the end zone has strips flies past the finish at the end zone's speed, which
// grows with its length; the final catch stops it on the level's floor, in front of its wall,
// where the camera still sees it.
constexpr int kExtraSegments = 25;

class LongBody : public ::testing::TestWithParam<int> {};

TEST_P(LongBody, IsCaughtInFrontOfTheFinalWall) {
    const int index = GetParam();
    LevelPlay play(index);
    engine::World& world = play.world;
    const game::LevelWatcher& watcher = play.watcher;
    game::Autopilot::Install(world);
    float finishZ = -1e9f;
    for (auto* finish : game::GameManager::instance->currentLevel->GetComponentsInChildren<game::LevelComplete>())
        finishZ = std::max(finishZ, finish->transform().position().z);

    // The body the autopilot brings to the end zone grows there by more than the strips take.
    // A lost attempt is flown again.
    bool grown = false;
    auto won = [&] {
        return std::any_of(watcher.outcomes().begin(), watcher.outcomes().end(),
                           [](const LevelOutcome& o) { return o.result == LevelOutcome::Result::Won; });
    };
    while (world.time() < 180.0 && !won()) {
        world.Step(kFrameSeconds);
        game::GameManager* gm = game::GameManager::instance;
        if (!gm->isLevelEnd) grown = false;
        if (!grown && gm->isLevelEnd && !gm->isLevelLost) {
            for (int i = 0; i < kExtraSegments; ++i) game::Player::instance->OnConsumption();
            grown = true;
        }
    }
    ASSERT_TRUE(won()) << LevelName(index) << ": not won after 180 s";
    // Until the next level replaces it, the body stays between the last finish line and the wall.
    const double nextLevel = world.time() + 2.9;
    while (world.time() < nextLevel) {
        world.Step(kFrameSeconds);
        const glm::vec3 spine = game::Player::instance->ragdollController->MainJoint->transform().position();
        ASSERT_LT(spine.z, finishZ + 1.0f) << LevelName(index) << " at " << world.time() << " s";
        ASSERT_GT(spine.y, -1.0f) << LevelName(index) << " at " << world.time() << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LongBody, ::testing::Range(0, kShippedLevels));

}  // namespace
