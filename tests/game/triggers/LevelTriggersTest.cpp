/*
 * Checks the triggers and colliders that decide how a level ends: finish, end zone, multiplier
 * strips, ground contact and killers. Most tests pass a hand-made contact carrying only a tag
 * straight to the component; the last one lets the physics deliver a real collision. The results
 * are read from gm's isLevelEnd and isLevelLost, the stored level number, the body's joints and
 * the recorded vibrations. SetUp starts the game first, since the components act on a level in
 * play.
 */
#include "GameFixture.h"
#include "engine/physics/Contact.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/triggers/EndLevel.h"
#include "game/triggers/EndLevelMultiplier.h"
#include "game/triggers/GroundCollisionCheck.h"
#include "game/triggers/InstantKiller.h"
#include "game/triggers/LevelComplete.h"

using namespace engine;

namespace {

TriggerContact Entering(const char* tag) {
    TriggerContact c;
    c.tag = tag;
    return c;
}
Collision Touching(const char* tag) {
    Collision c;
    c.tag = tag;
    return c;
}

class Triggers : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartGame();
    }
    // The stored level number counts from 1, also when nothing is stored yet, so one less is the
    // number of wins.
    int Wins() { return world->prefs().GetInt("levelNo_UI", 1) - 1; }
};

TEST_F(Triggers, FinishWinsOnceAndOnlyForTheSpine) {
    auto& finish = Object("finish").AddComponent<game::LevelComplete>();
    finish.OnTriggerEnter(Entering("Player"));
    EXPECT_EQ(Wins(), 0);
    finish.OnTriggerEnter(Entering("Player_Spine"));
    finish.OnTriggerEnter(Entering("Player_Spine"));
    EXPECT_EQ(Wins(), 1);
}

TEST_F(Triggers, EndZoneEntryStartsTheEndOnce) {
    auto& entry = Object("entry").AddComponent<game::EndLevel>();
    entry.OnTriggerEnter(Entering("Player"));
    EXPECT_FALSE(gm->isLevelEnd);
    entry.OnTriggerEnter(Entering("Player_Spine"));
    EXPECT_TRUE(gm->isLevelEnd);
    // Counted after the first entry, so that only calls made by the second would show.
    size_t vibrations = vibration->calls.size();
    entry.OnTriggerEnter(Entering("Player_Spine"));
    EXPECT_EQ(vibration->calls.size(), vibrations);  // MakeInvincible's buzz came once
}

TEST_F(Triggers, StripLightsAndRemovesOnceAndNotAfterALoss) {
    GameObject* stripObject = nullptr;
    game::EndLevelMultiplier* strip = nullptr;
    world->Build([&] {
        stripObject = &Object("strip");
        // The renderer goes on before the strip component, which lights its material.
        stripObject->AddComponent<MeshRenderer>();
        strip = &stripObject->AddComponent<game::EndLevelMultiplier>();
    });
    auto& body = Body();
    body.MakeInvincible();
    strip->OnTriggerEnter(Entering("Player_Spine"));
    EXPECT_TRUE(stripObject->GetComponent<MeshRenderer>()->sharedMaterial()->IsKeywordEnabled("_EMISSION"));
    // The strip does not take the joint off itself: it sets the break force to zero, and the joint
    // gives way in the physics step that follows.
    EXPECT_EQ(body.TailJoint->breakForce, 0.0f);
    EXPECT_EQ(vibration->calls.back(), "peek");
    Steps(1);
    strip->OnTriggerEnter(Entering("Player_Spine"));
    EXPECT_EQ(body.RagdollJoints.size(), 5u);  // a second entry removes nothing

    // A new strip is needed here, because the first has already triggered and would ignore the
    // entry whatever the level's state.
    world->Build([&] { strip = &Object("strip2").AddComponent<game::EndLevelMultiplier>(); });
    gm->isLevelLost = true;
    strip->OnTriggerEnter(Entering("Player_Spine"));
    EXPECT_FALSE(strip->triggered());
}

TEST_F(Triggers, GroundContactJudgesHealthOnlyWhilePlaying) {
    auto& body = Body();
    body.JointCheckCount = 10;  // the body is already too short: any judged contact loses
    auto* check = body.RagdollJoints[0].Joint->GetComponent<game::GroundCollisionCheck>();
    // The contact that loses comes last: isLevelLost stays set once a judgement fails, so the
    // harmless cases have to be tried before it.
    check->OnCollisionEnter(Touching("Untagged"));
    EXPECT_FALSE(gm->isLevelLost);
    gm->isLevelEnd = true;
    check->OnCollisionEnter(Touching("Ground"));
    EXPECT_FALSE(gm->isLevelLost);
    gm->isLevelEnd = false;
    check->OnCollisionEnter(Touching("Ground"));
    EXPECT_TRUE(gm->isLevelLost);
}

TEST_F(Triggers, ABreakNoticeJudgesWithTheBreakingJointStillCounted) {
    auto& body = Body();
    // Five joints still pass and four lose, so the outcome tells which length a judgement has
    // counted.
    body.JointCheckCount = 5;  // exactly the current length
    body.RagdollJoints[4].Joint->breakForce = 0.0f;
    Steps(1);  // the break notice arrives while the joint is still there: no loss yet
    EXPECT_FALSE(gm->isLevelLost);
    EXPECT_EQ(vibration->calls.back(), "pop");
    auto* check = body.RagdollJoints[0].Joint->GetComponent<game::GroundCollisionCheck>();
    check->OnCollisionEnter(Touching("Ground"));  // the next judgement sees the shorter chain
    EXPECT_TRUE(gm->isLevelLost);
}

TEST_F(Triggers, KillerLosesOnAnyBodyContact) {
    auto& killer = Object("laser").AddComponent<game::InstantKiller>();
    killer.OnCollisionEnter(Touching("Ground"));
    EXPECT_FALSE(gm->isLevelLost);
    killer.OnCollisionEnter(Touching("Player"));
    EXPECT_TRUE(gm->isLevelLost);
}

TEST_F(Triggers, FlyingIntoARealKillerLosesTheLevel) {
    GameObject& wall = Object("wall");
    // The box is 1 thick, so its near face is at z = 2. At 8 units per second a body starting near
    // z = 0 reaches it in about a quarter of the one second run.
    wall.transform().SetPosition({0, 3, 2.5f});
    wall.AddComponent<BoxCollider>().size = {10, 10, 1};
    wall.AddComponent<game::InstantKiller>();
    // Both bodies get the same velocity, so that neither holds the other back.
    Body().JetPackRb->SetVelocity({0, 0, 8});
    Body().MainJoint->SetVelocity({0, 0, 8});
    RunFor(1.0);
    EXPECT_TRUE(gm->isLevelLost);
}

}  // namespace
