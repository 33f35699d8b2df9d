/*
 * Flies the jetpack inside a started game and checks how it turns drags and touches into forces,
 * flame sizes, sound and stored preferences. Some tests set a drag and call MoveJettPack directly,
 * reading the result before a physics step uses it up; others feed real touches or let the world
 * run for seconds and look at the motion. The fixture sets large thrust values so that clamping
 * takes part, and tests that need gentler flight lower them. The last test uses the plain game
 * fixture to grow the body to a hundred segments and fly it.
 */
#include "GameFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Preferences.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/jetpack/JetPack.h"

#include <glm/gtc/epsilon.hpp>

using namespace engine;
using game::JetPack;

namespace {

class JetPackFlight : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartGame();
        jet = Body().JetPackRb->GetComponent<JetPack>();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null jet.
        ASSERT_NE(jet, nullptr);
        jet->thrust = 100.0f;  // the component's defaults: the law's clamps come into play
        jet->maxForce = 100.0f;
        jet->maxTouchDrag = 300.0f;
    }
    // The force gathered since the last physics step, so it has to be read before the world steps
    // again.
    glm::vec3 PendingForce() { return Body().JetPackRb->GetAccumulatedForce(); }
    // The size is applied to the parent of the flame's object, not to the particle system's own
    // object.
    float FlameScale(ParticleSystem* flame) { return flame->gameObject().parentObject()->transform().localScale().x; }
    JetPack* jet = nullptr;
};

// The law itself is tested on its own; here the jetpack must apply exactly what it says.
TEST_F(JetPackFlight, APressPushesWhatTheForceLawGives) {
    // 9.9 and 10 lie on either side of the sideways drag at which the main thrust turns from up to
    // forward; -200 crosses it on the other side.
    for (glm::vec2 drag : {glm::vec2(0, 100), glm::vec2(9.9f, 0), glm::vec2(10, 0), glm::vec2(-200, 50)}) {
        Steps(1);  // a fresh step: nothing accumulated
        jet->OnAIInputPosition(drag);
        const glm::vec3 expected = jet->law().Push(drag, jet->transform().up(), world->deltaTime()).total();
        jet->MoveJettPack();
        EXPECT_TRUE(glm::all(glm::epsilonEqual(PendingForce(), expected, 1e-4f)))
            << drag.x << "," << drag.y << ": " << PendingForce().x << "," << PendingForce().y << ","
            << PendingForce().z;
    }
}

TEST_F(JetPackFlight, FlameSizesFollowTheSidewaysDrag) {
    struct Case {
        float x;
        float left, right;
    };
    // At 150, half of the maximum drag of 300, the left flame settles at half of 2.5 and the right
    // one at 0.5. A full drag the other way swaps the roles, and no sideways drag gives both the
    // full size.
    for (Case c : {Case{150, 1.25f, 0.5f}, Case{-300, 0.5f, 2.5f}, Case{0, 2.5f, 2.5f}}) {
        jet->OnAIInputPosition({c.x, 0});
        // The sizes approach their targets a little per call. The world isn't stepped here, so the
        // jetpack doesn't move meanwhile.
        for (int i = 0; i < 2000; ++i) jet->MoveJettPack();  // let the blend settle
        EXPECT_NEAR(FlameScale(jet->leftThruster.get()), c.left, 1e-3f) << c.x;
        EXPECT_NEAR(FlameScale(jet->rightThruster.get()), c.right, 1e-3f) << c.x;
    }
}

TEST_F(JetPackFlight, ScriptedDragIsClampedToMaxTouchDrag) {
    jet->OnAIInputPosition({500, -500});
    // Each axis is limited by itself; limiting the length instead would give about 212 on both
    // axes.
    EXPECT_EQ(jet->drag(), glm::vec2(300, -300));
}

TEST_F(JetPackFlight, HoldingThePressLiftsTheBodyAndReleaseStopsFlamesAndSound) {
    jet->thrust = 3.0f;  // as the player template tunes it
    float startY = Body().MainJoint->transform().position().y;
    auto& input = world->System<InputSystem>();
    input.FeedTouch(TouchPhase::Press, 270, 200);
    // No further touch is fed, so a held finger has to keep the thrust going.
    RunFor(1.5);
    EXPECT_TRUE(jet->touching());
    EXPECT_GT(Body().MainJoint->transform().position().y, startY + 1.0f);
    EXPECT_TRUE(jet->leftThruster->isPlaying());
    auto* hum = jet->GetComponent<AudioSource>();
    EXPECT_TRUE(hum->isPlaying());
    input.FeedTouch(TouchPhase::Release, 270, 200);
    RunFor(4.0);
    EXPECT_FALSE(jet->leftThruster->isPlaying());
    EXPECT_FALSE(hum->isPlaying());
    EXPECT_EQ(jet->drag(), glm::vec2(0, 0));
}

TEST_F(JetPackFlight, FirstTouchIsStoredOnceEvenOnRelease) {
    auto& input = world->System<InputSystem>();
    EXPECT_EQ(world->prefs().GetInt("AppOpenCheck_", 0), 0);
    input.FeedTouch(TouchPhase::Press, 10, 10);
    Frames(1);
    EXPECT_EQ(world->prefs().GetInt("AppOpenCheck_", 0), 1);
    // Seven is neither the default nor the value the jetpack stores, so a second write would be
    // noticed.
    world->prefs().SetInt("AppOpenCheck_", 7);  // once set, never written again
    input.FeedTouch(TouchPhase::Release, 10, 10);
    Frames(1);
    EXPECT_EQ(world->prefs().GetInt("AppOpenCheck_", 0), 7);
}

TEST_F(JetPackFlight, EndZoneFliesForwardBySegmentCountOrSinks) {
    // A jetpack torn off the body, as after a loss, shows the velocity law on its own.
    auto* pack = Body().JetPackRb.get();
    // With a breaking force of zero the joint gives way in the next step, which frees the jetpack
    // from the body's weight and pull.
    pack->GetComponent<FixedJoint>()->breakForce = 0.0f;
    Steps(1);
    // Drag and gravity would shift the speeds the jetpack settles at, so both are turned off.
    pack->drag = 0.0f;
    pack->useGravity = false;
    jet->thrust = 2.0f;
    gm->isLevelEnd = true;
    // The number of segments selects the behaviour: with three the jetpack flies forward along z,
    // and with an empty list it sinks at about 1 unit per second.
    Body().RagdollJoints.resize(3);
    RunFor(10.0);
    EXPECT_NEAR(Body().JetPackRb->velocity().z, 4.2f, 0.15f);
    Body().RagdollJoints.clear();
    RunFor(10.0);
    EXPECT_NEAR(Body().JetPackRb->velocity().y, -1.0f, 0.15f);
}

}  // namespace

namespace {

using LongBody = testing_support::GameFixture;

// The fixture is GameFixture under another name, so the thrust values set in JetPackFlight don't
// apply here.
TEST_F(LongBody, AHundredSegmentBodyStillFliesAndHoldsTogether) {
    StartGame(0.0f);
    auto& body = Body();
    auto* jet = body.JetPackRb->GetComponent<JetPack>();
    jet->OnAIInputPress(true);
    jet->OnAIInputPosition({0, 300});  // full press with the drag straight up
    while (body.RagdollJoints.size() < 100) {
        body.AddNewJoint();
        // A few steps between additions let the chain take up a new segment before the next one
        // joins.
        Steps(8);
    }
    // Measured after the growth, so height gained while segments were being added doesn't count.
    float startY = body.MainJoint->transform().position().y;
    RunFor(5.0);
    body.CheckNullJoints();
    EXPECT_EQ(body.RagdollJoints.size(), 100u);
    EXPECT_GT(body.MainJoint->transform().position().y, startY + 5.0f);
    // Checked joint by joint, since one stretched link could hide behind a good average.
    for (auto& e : body.RagdollJoints) EXPECT_LT(e.Joint->currentGap(), 0.02f);
}

}  // namespace
