#include "ShippedLevels.h"
#include "engine/core/Preferences.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/LevelWatcher.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/player/CameraFraming.h"
#include "game/player/Player.h"
#include "services/sandbox/SandboxServices.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using testing_support::kShippedLevels;
using testing_support::LevelName;
using testing_support::ShippedLevels;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kAspect = 540.0f / 960.0f;  // the phone's portrait screen
constexpr float kPartRadius = 0.36f;        // a segment as drawn

// Where every part still joined to the body lands on the portrait screen, and how big the
// biggest one is drawn there, for the frame just stepped.
struct View {
    float worstEdge = 0.0f;    // the largest |x| or |y| of a part's silhouette in normalised device units
    float largestPart = 0.0f;  // the widest part's diameter, as a share of the screen's width
    bool anyBehind = false;
};

View Look(engine::World& world) {
    View v;
    const engine::Camera* camera = engine::Camera::main(world);
    game::Player* player = game::Player::instance;
    if (!camera || !player || !player->ragdollController) return v;
    const glm::mat4 viewProj = camera->projectionMatrix(kAspect) * camera->viewMatrix();
    const float focal = camera->projectionMatrix(kAspect)[0][0];  // x scale of the projection
    game::RagdollController& body = *player->ragdollController;
    std::vector<engine::GameObject*> parts;
    if (body.MainJoint) parts.push_back(&body.MainJoint->gameObject());
    for (const auto& entry : body.RagdollJoints)
        if (entry.Joint) parts.push_back(&entry.Joint->gameObject());
    for (engine::GameObject* part : parts) {
        const glm::vec4 clip = viewProj * glm::vec4(part->transform().position(), 1.0f);
        if (clip.w <= 0.1f) {
            v.anyBehind = true;
            continue;
        }
        const glm::vec3 scale = part->transform().localScale();
        const float radius = kPartRadius * std::max({scale.x, scale.y, 1.0f});
        const float r = radius * focal / clip.w;  // the silhouette's half-width, in device units
        v.worstEdge = std::max({v.worstEdge, std::abs(clip.x / clip.w) + r, std::abs(clip.y / clip.w) + r * kAspect});
        v.largestPart = std::max(v.largestPart, r);  // device units span 2 across: r is the share of the width
    }
    return v;
}

// The autopilot flies a shipped level; until it is won or lost, and through the end zone, every
// part of the body stays inside the picture, and no swelling part covers more than a third of
// the screen's width.
class FramedLevel : public ::testing::TestWithParam<int> {};

TEST_P(FramedLevel, KeepsTheWholeBodyInThePicture) {
    const int index = GetParam();
    engine::World world(3);
    world.prefs().SetInt("levelNo", index);
    world.prefs().SetInt("levelNo_UI", index + 1);
    auto services = services::SandboxServices::Install(world);
    world.SetBuildList({game::GameScene::Definition(ShippedLevels())});
    world.LoadScene(0);
    game::LevelWatcher& watcher = game::LevelWatcher::Install(world);
    game::Autopilot::Install(world);
    float worst = 0.0f, largest = 0.0f;
    double worstAt = 0.0;
    int frames = 0;
    while (world.time() < 120.0 && watcher.outcomes().empty()) {
        world.Step(kFrameSeconds);
        const game::GameManager* gm = game::GameManager::instance;
        if (!gm || gm->isLevelLost || world.time() < 0.1) continue;  // after a loss the pieces may fly off
        const View v = Look(world);
        ASSERT_FALSE(v.anyBehind) << LevelName(index) << " at " << world.time() << " s: a part is behind the camera";
        if (v.worstEdge > worst) {
            worst = v.worstEdge;
            worstAt = world.time();
        }
        largest = std::max(largest, v.largestPart);
        ++frames;
    }
    ASSERT_GT(frames, 100) << LevelName(index);
    EXPECT_LE(worst, 1.0f) << LevelName(index) << ": a part leaves the picture at " << worstAt << " s";
    EXPECT_LE(largest, 0.34f) << LevelName(index) << ": a swelling part covers too much of the screen";
}

INSTANTIATE_TEST_SUITE_P(Shipped, FramedLevel, ::testing::Range(0, kShippedLevels),
                         [](const auto& info) { return "template" + std::to_string(info.param); });

TEST(CameraFraming, BacksOffForALongerOrSwollenBodyAndNeverStandsCloserThanItsMinimum) {
    std::vector<glm::vec4> shortBody, longBody, swollen;
    for (int i = 0; i < 5; ++i) shortBody.emplace_back(0.0f, 1.0f, -0.8f * static_cast<float>(i), 0.4f);
    for (int i = 0; i < 40; ++i) longBody.emplace_back(0.0f, 1.0f, -0.8f * static_cast<float>(i), 0.4f);
    swollen = shortBody;
    swollen[2].w = 1.0f;
    const auto a = game::CameraFraming::Frame(shortBody, 0.32f, 10.5f);
    const auto b = game::CameraFraming::Frame(longBody, 0.32f, 10.5f);
    const auto c = game::CameraFraming::Frame(swollen, 0.32f, 10.5f);
    EXPECT_FLOAT_EQ(game::CameraFraming::Frame({glm::vec4(0, 1, 0, 0.4f)}, 0.32f, 10.5f).distance, 10.5f);
    EXPECT_LT(a.distance, 11.0f);
    EXPECT_GT(b.distance, 2.5f * a.distance);
    EXPECT_NEAR(b.focus.z, -0.8f * 39 / 2, 0.01f);
    EXPECT_GE(c.distance, a.distance);
    EXPECT_EQ(game::CameraFraming::Frame({}, 0.32f, 10.5f).distance, 0.0f);
}

}  // namespace
