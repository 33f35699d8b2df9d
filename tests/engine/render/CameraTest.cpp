/*
 * Checks how virtual cameras drive the real one. The fixture puts a Camera and a CameraBrain on
 * one object and makes a target; each test adds rigs that follow it, then runs a frame so the
 * brain can pick the live rig and copy its placement to the camera. The last test skips the brain
 * and reads the view matrix directly.
 */
#include "WorldFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"

#include <glm/geometric.hpp>

using namespace engine;

namespace {

class CameraTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        auto& cameraObject = Object("Main Camera");
        cameraObject.SetTag("MainCamera");
        camera = &cameraObject.AddComponent<Camera>();
        brain = &cameraObject.AddComponent<CameraBrain>();
        target = &Object("spine");
    }
    VirtualCamera& Rig(std::string name, int priority, glm::vec3 offset) {
        auto& v = Object(std::move(name)).AddComponent<VirtualCamera>();
        v.follow = target;
        v.lookAt = target;
        v.priority = priority;
        v.followOffset = offset;
        return v;
    }
    static void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
        EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f) << actual.x << ", " << actual.y << ", " << actual.z;
    }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    GameObject* target = nullptr;
};

TEST_F(CameraTest, BrainPlacesTheCameraAtFollowPlusOffsetLookingAtTheTarget) {
    auto& rig = Rig("rig", 10, {0, 5, -10});
    target->transform().SetPosition({1, 2, 3});
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &rig);
    // Target plus offset: (1, 2, 3) + (0, 5, -10) = (1, 7, -7). Looking back at the target from
    // there gives the direction (0, -5, 10).
    ExpectNear(camera->transform().position(), {1, 7, -7});
    ExpectNear(camera->transform().forward(), glm::normalize(glm::vec3(0, -5, 10)));

    // The offset is live: code that animates it (the end-of-level swing) moves the camera.
    target->transform().SetPosition({4, 2, 3});
    rig.followOffset = {0, 2, -4};
    Frames(1);
    ExpectNear(camera->transform().position(), {4, 4, -1});
    // The rig's own transform follows too, not just the camera's.
    ExpectNear(rig.transform().position(), {4, 4, -1});
}

TEST_F(CameraTest, HighestPriorityIsLiveThenTheMostRecentlyEnabled) {
    auto& low = Rig("low", 5, {0, 0, -1});
    auto& high = Rig("high", 20, {0, 0, -2});
    auto& other = Rig("other", 20, {0, 0, -3});
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &other) << "equal priorities: the later one";
    // Turning it off and on makes it the most recently enabled of the two at priority 20, so the
    // tie now goes its way.
    high.SetEnabled(false);
    high.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &high);
    // Covers both ways of withdrawing a rig, an inactive object and a disabled component, which
    // leaves only the one at priority 5.
    high.gameObject().SetActive(false);
    other.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &low);
    ExpectNear(camera->transform().position(), {0, 0, -1});

    world->Destroy(&low.gameObject());
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    ExpectNear(camera->transform().position(), {0, 0, -1});  // no live rig: the camera stays put
}

TEST_F(CameraTest, MissingTargetsLeaveTheRigsOwnPlacement) {
    auto& rig = Rig("rig", 10, {0, 5, -10});
    rig.transform().SetPosition({3, 3, 3});
    // Destroyed at once, so the rig's follow and lookAt are already missing when the frame runs.
    world->DestroyImmediate(target);
    Frames(1);
    ExpectNear(camera->transform().position(), {3, 3, 3});
}

TEST_F(CameraTest, ViewShowsWorldRightOnTheRightAndForwardAhead) {
    camera->transform().SetPosition({0, 0, -10});
    glm::vec4 ahead = camera->viewMatrix() * glm::vec4(0, 0, 0, 1);
    glm::vec4 right = camera->viewMatrix() * glm::vec4(1, 0, -10, 1);
    // The camera looks down negative Z in view space, so a point 10 units ahead in the world comes
    // out at -10.
    EXPECT_NEAR(ahead.z, -10.0f, 1e-5f);
    EXPECT_GT(right.x, 0.0f);
    EXPECT_EQ(Camera::main(*world), camera);
}

}  // namespace
