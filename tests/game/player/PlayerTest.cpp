/*
 * Calls the player's reactions directly in a started game and checks what each one changes: eye
 * colour, body length, camera offset. The colour depends on the world clock and the camera swing
 * on the frame time, so the tests choose their frame lengths with care. The last test covers a
 * follower object that eases toward a target.
 */
#include "GameFixture.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Material.h"
#include "engine/render/VirtualCamera.h"
#include "game/player/SnakeFollower.h"

#include <glm/gtc/epsilon.hpp>

using namespace engine;
using game::Player;

namespace {

class PlayerReactions : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartGame();
        player = Player::instance;
        ASSERT_NE(player, nullptr);
    }
    Player* player = nullptr;
};

TEST_F(PlayerReactions, EyeHueFollowsTheGameClock) {
    // The hue at game time t is PingPong(t, 1): 0.25 -> 0.25, 1.5 -> 0.5, 2.0 -> 0.
    for (auto [t, hue] : {std::pair{0.25f, 0.25f}, {1.5f, 0.5f}, {2.0f, 0.0f}}) {
        // Set up again for each time, so that the clock starts over.
        SetUp();
        // For t = 0.25 this is 0.23 / 0.01 = 23 frames. Rounding matters, since the float quotient
        // may land just below the whole number and a plain cast would drop a frame.
        Frames(static_cast<int>(std::lround((t - 0.02f) / 0.01f)), 0.01f);  // StartGame stepped 0.02 already
        ASSERT_NEAR(world->time(), t, 1e-4);
        player->ChangeEyeColorRandomly();
        glm::vec3 expected = math::HSVToRGB(hue, 1, 1);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(glm::vec3(player->eyesMaterial->color), expected, 1e-3f))) << t;
    }
}

TEST_F(PlayerReactions, EatingGrowsTheBody) {
    size_t before = player->ragdollController->RagdollJoints.size();
    player->OnConsumption();
    player->OnConsumption();
    EXPECT_EQ(player->ragdollController->RagdollJoints.size(), before + 2);
}

TEST_F(PlayerReactions, LevelCompleteSwingsTheCameraOffsetInSteps) {
    auto* cam = player->virtualCamera.get();
    Frames(1, 0.25f);  // a steady frame time, so the routine's first step sees it too
    glm::vec3 start = cam->followOffset, goal = player->cameraOffsetOnCompletion;
    player->OnLevelComplete();
    EXPECT_TRUE(gm->isLevelEnd);
    std::vector<glm::vec3> seen{cam->followOffset};
    for (int i = 0; i < 5; ++i) {
        Frames(1, 0.25f);
        seen.push_back(cam->followOffset);
    }
    // The first sample, taken before any frame, is still the start; the next three are a quarter,
    // half and three quarters of the way.
    for (int i = 0; i < 4; ++i) {
        glm::vec3 expected = math::Lerp(start, goal, 0.25f * static_cast<float>(i));
        EXPECT_TRUE(glm::all(glm::epsilonEqual(seen[static_cast<size_t>(i)], expected, 1e-4f))) << i;
    }
    // The last sample must equal the goal exactly, with no remainder from the interpolation.
    EXPECT_EQ(seen.back(), goal);
}

TEST_F(PlayerReactions, LevelCompleteAfterALossDoesNothing) {
    gm->isLevelLost = true;
    glm::vec3 offset = player->virtualCamera->followOffset;
    player->OnLevelComplete();
    // Long enough for a swing started by mistake to show.
    Frames(30);
    EXPECT_FALSE(gm->isLevelEnd);
    EXPECT_EQ(player->virtualCamera->followOffset, offset);
}

TEST_F(PlayerReactions, SnakeFollowerEasesOrSnaps) {
    auto& target = Object("target");
    target.transform().SetPosition({100, 0, 0});
    auto& follower = Object("follower").AddComponent<game::SnakeFollower>();
    follower.target = &target;
    Frames(1, 0.02f);
    // A fiftieth of the way to 100, the share a 0.02 s frame gives at speed 1.
    EXPECT_NEAR(follower.transform().position().x, 2.0f, 1e-4f);
    follower.speed = 60.0f;
    Frames(1, 0.02f);
    // 60 x 0.02 = 1.2 is more than the whole way, so the share is capped at one and the follower
    // lands exactly on the target.
    EXPECT_EQ(follower.transform().position().x, 100.0f);
}

}  // namespace
