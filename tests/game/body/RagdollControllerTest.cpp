/*
 * Exercises the player's body as a chain of jointed segments ending in a tail: how it grows,
 * breaks, is thrown off piece by piece, and wins or loses the level. Most tests start a game in
 * SetUp, change joints or call the controller directly, and then read the joint list and the game
 * manager's flags. Two delays matter throughout: a joint with a break force of 0 disappears only
 * in a following step, and the list shrinks only when the controller next looks at the chain. The
 * last test uses its own fixture to spawn the body on the ground and watch it settle.
 */
#include "GameFixture.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Log.h"

#include <glm/gtc/epsilon.hpp>
#include <limits>

using namespace engine;
using game::RagdollController;

namespace {

// The break threshold that marks a joint as unbreakable, which MakeInvincible gives the chain.
constexpr float kInf = std::numeric_limits<float>::infinity();

class Ragdoll : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartGame();
    }
    // A snapshot of the joints in chain order. Entries cut from the body's list can still be
    // examined through it, but only until a step removes the released joints; after that the
    // pointers dangle.
    std::vector<ConfigurableJoint*> Joints() {
        std::vector<ConfigurableJoint*> out;
        for (auto& e : Body().RagdollJoints) out.push_back(e.Joint.get());
        return out;
    }
};

TEST_F(Ragdoll, FirstFrameRemembersTheDesignerThresholds) {
    for (auto& e : Body().RagdollJoints) {
        EXPECT_EQ(e.BreakForce, e.Joint->breakForce);
        EXPECT_EQ(e.BreakTorque, e.Joint->breakTorque);
        EXPECT_EQ(e.JointRigidbody.get(), e.Joint->GetComponent<Rigidbody>());
    }
}

// With index 2 gone, entries 0 and 1 remain. Joints 3 and 4 leave the list at once with their
// thresholds at 0, yet still exist to be read because no step has run.
TEST_F(Ragdoll, ABreakCutsTheChainThereAndReleasesEverythingBehind) {
    auto joints = Joints();
    ASSERT_EQ(joints.size(), 5u);
    world->Destroy(joints[2]);  // the joint at entry 3 of 5 is gone
    Body().CheckNullJoints();
    ASSERT_EQ(Body().RagdollJoints.size(), 2u);
    EXPECT_EQ(joints[3]->breakForce, 0.0f);
    EXPECT_EQ(joints[4]->breakTorque, 0.0f);
    EXPECT_NE(joints[1]->breakForce, 0.0f);
}

TEST_F(Ragdoll, AJointReallyBreakingCutsTheChain) {
    auto joints = Joints();
    joints[3]->breakForce = 0.0f;  // the engine releases it at the next step
    Steps(2);
    EXPECT_EQ(Body().RagdollJoints.size(), 5u);  // nothing cut until the chain is looked at
    Body().CheckNullJoints();
    // The break was at index 3, so entries 0 to 2 survive.
    EXPECT_EQ(Body().RagdollJoints.size(), 3u);
}

TEST_F(Ragdoll, AddedSegmentSitsAheadOfTheLastPartAndThresholdsComeBack) {
    auto& body = Body();
    std::vector<std::pair<float, float>> before;
    // Taken before the segment is added, to show that the older joints end up with exactly the
    // thresholds they had.
    for (auto& e : body.RagdollJoints) before.push_back({e.Joint->breakForce, e.Joint->breakTorque});
    Transform& last = body.CurrLastPart->transform();
    // Worked out before the call, because AddNewJoint moves CurrLastPart on to the new segment.
    // The new one belongs 0.8 units along the old last part's forward axis.
    glm::vec3 expected = last.position() + 0.8f * last.forward();
    body.AddNewJoint();
    ASSERT_EQ(body.RagdollJoints.size(), 6u);
    Transform& added = body.RagdollJoints.back().Joint->transform();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(added.position(), expected, 1e-4f)));
    EXPECT_EQ(body.CurrLastPart.get(), body.RagdollJoints.back().Joint.get());
    // The tail is moved along too: it sits 1.6 units behind the new segment and is joined to that
    // segment's rigid body.
    glm::vec3 tailAt = added.position() - 1.6f * added.forward();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(body.TailJoint->transform().position(), tailAt, 1e-4f)));
    EXPECT_EQ(body.TailJoint->connectedBody.get(), added.gameObject().GetComponent<Rigidbody>());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(body.RagdollJoints[i].Joint->breakForce, before[i].first);
        EXPECT_EQ(body.RagdollJoints[i].Joint->breakTorque, before[i].second);
    }
    EXPECT_EQ(body.RagdollJoints.back().BreakForce, before.front().first);  // the template's thresholds
    // An infinite value remembered here would leave the new segment unbreakable for good.
    EXPECT_NE(body.RagdollJoints.back().BreakForce, kInf);
}

TEST_F(Ragdoll, AddingWithNothingToAttachToLogsAndStillRestoresThresholds) {
    auto& body = Body();
    body.RagdollJoints.clear();
    body.CurrLastPart = nullptr;
    std::vector<std::string> errors;
    int id = Log::AddListener([&](std::string_view t, std::string_view, LogKind k) {
        if (k == LogKind::Error) errors.emplace_back(t);
    });
    body.AddNewJoint();
    // Removed before the first ASSERT, which can return early: the listener refers to the local
    // vector and must not outlive it.
    Log::RemoveListener(id);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Error adding new joint: ", 0), 0u);
    EXPECT_TRUE(body.RagdollJoints.empty());
}

// The chain is invincible from the start, so the shrinking comes from RemoveJoint itself and not
// from joints giving way. The first call spends the tail and leaves all five segments; the next
// five calls take the list from 4 down to 0.
TEST_F(Ragdoll, StripsThrowOffTheTailFirstThenSegmentsAndTheLastOneWins) {
    auto& body = Body();
    body.MakeInvincible();
    body.RemoveJoint();
    EXPECT_EQ(body.RagdollJoints.size(), 5u);
    EXPECT_EQ(body.TailJoint->breakForce, 0.0f);
    // RemoveJoint only sets the break force to 0. Without a step the tail joint would still be
    // there for the next call.
    Steps(1);  // the released tail is gone after the step
    EXPECT_FALSE(body.TailJoint);
    for (int i = 4; i >= 0; --i) {
        body.RemoveJoint();
        EXPECT_EQ(body.RagdollJoints.size(), static_cast<size_t>(i));
        Steps(1);
    }
    EXPECT_EQ(world->prefs().GetInt("levelNo_UI", 1), 2);  // won exactly once
    // With nothing left to throw off, a further call must not advance the level a second time.
    body.RemoveJoint();
    EXPECT_EQ(world->prefs().GetInt("levelNo_UI", 1), 2);
}

TEST_F(Ragdoll, HealthCheckThresholds) {
    struct Case {
        float force;
        bool spine;
        bool lost;
    };
    // The limit itself is allowed: 600 survives and 600.5 loses. Without the spine flag even 5000
    // does no harm.
    for (Case c : {Case{600.0f, true, false}, Case{600.5f, true, true}, Case{5000.0f, false, false}}) {
        // A fresh game for each case, since a loss or a leftover force would carry over into the
        // next.
        SetUp();
        Body().MainJoint->AddForce({0, 0, c.force});
        Body().CheckHealth(c.spine);
        EXPECT_EQ(gm->isLevelLost, c.lost) << c.force << " spine " << c.spine;
    }
}

TEST_F(Ragdoll, TooShortOrTornFromTheSpineLoses) {
    auto& body = Body();
    // The chain has five segments, so a required count of 5 is just met and 6 is one too many. The
    // spine flag is false in both calls, which keeps the force on the spine out of it.
    body.JointCheckCount = 5;
    body.CheckHealth(false);
    EXPECT_FALSE(gm->isLevelLost);
    body.JointCheckCount = 6;
    body.CheckHealth(false);
    EXPECT_TRUE(gm->isLevelLost);
}

TEST_F(Ragdoll, InvincibilityMakesOnlyTheChainUnbreakable) {
    auto& body = Body();
    // The tail keeps its ordinary threshold, so it can still be torn off while the chain holds.
    float tailForce = body.TailJoint->breakForce;
    body.MakeInvincible();
    for (auto& e : body.RagdollJoints) EXPECT_EQ(e.Joint->breakForce, kInf);
    EXPECT_EQ(body.TailJoint->breakForce, tailForce);
    EXPECT_EQ(vibration->calls.back(), "default");
}

TEST_F(Ragdoll, LossBreaksApartOnceAndHandsOverToTheLevelFlow) {
    auto& body = Body();
    body.LevelLostEffect();
    EXPECT_TRUE(gm->isLevelLost);
    EXPECT_TRUE(gm->isLevelEnd);
    auto* spineJoint = body.MainJoint->GetComponent<ConfigurableJoint>();
    EXPECT_EQ(spineJoint->angularXDrive.positionSpring, 5.0f);
    EXPECT_EQ(spineJoint->breakForce, 0.0f);
    // The event count shows whether the second call did anything: a repeat during the wait must
    // not report the loss again.
    size_t lostEvents = analytics->events.size();
    body.LevelLostEffect();  // a second trigger during the wait
    EXPECT_EQ(analytics->events.size(), lostEvents);
    // The joints were only released by the call; the references turn null once the physics steps
    // have removed them.
    Steps(2);
    for (auto& e : body.RagdollJoints) EXPECT_FALSE(e.Joint);
    RunFor(3.1);
    EXPECT_FALSE(gm->isLevelLost);  // the same level again
    EXPECT_EQ(world->prefs().GetInt("levelNo_UI", 1), 1);
}

TEST_F(Ragdoll, WaveSwellsEachPartAndReturnsToUnitScale) {
    auto& body = Body();
    body.PlayCollectionEffect();
    Steps(2);
    EXPECT_GT(body.MainJoint->transform().localScale().x, 1.0f);
    RunFor(2.0);
    // Exact equality, so the scale has to be set back to 1 and not merely come close; a small
    // remainder would build up over repeated waves.
    EXPECT_EQ(body.MainJoint->transform().localScale(), glm::vec3(1.0f));
    for (auto& e : body.RagdollJoints) EXPECT_EQ(e.Joint->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(Ragdoll, AHangingChainHoldsUnderItsOwnWeight) {
    auto& body = Body();
    // Turn the body so that the chain, which grows along its segments' forward axis, hangs straight down.
    body.gameObject().transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    for (int i = 0; i < 40; ++i) body.AddNewJoint();
    body.FootPlacement->isKinematic = true;
    body.JetPackRb->isKinematic = true;  // hold the jetpack still: the whole chain hangs from it
    RunFor(5.0);
    // Broken joints stay in the list until this call, so without it the count of 45 (5 at the
    // start plus 40 added) would hold even for a torn chain.
    body.CheckNullJoints();
    EXPECT_EQ(body.RagdollJoints.size(), 45u);
}

// Spawned standing on the ground as a level spawns it and left alone: after it has settled
// nothing creeps, swings or sinks. Contacts between the body's own parts, and joint corrections
// that slid bodies over the ground past their friction, made the chain swing round the spine.
class RagdollAtRest : public testing_support::GameFixture {};

TEST_F(RagdollAtRest, TheBodyLiesStillOnTheGround) {
    StartGame(0.0f, {0.0f, 0.65f, 0.0f});
    auto& body = Body();
    std::vector<Rigidbody*> parts = {body.MainJoint.get(), body.JetPackRb.get(),
                                     body.TailJoint->GetComponent<Rigidbody>()};
    for (auto& e : body.RagdollJoints) parts.push_back(e.Joint->GetComponent<Rigidbody>());
    // The direction from spine to tail seen from above, in degrees: 0 when the tail lies towards
    // negative z, 90 when it lies towards positive x. It reveals a swing of the whole chain.
    auto heading = [&] {
        glm::vec3 along = body.TailJoint->transform().position() - body.MainJoint->transform().position();
        return glm::degrees(std::atan2(along.x, -along.z));
    };
    Steps(100);
    std::vector<glm::vec3> settled;
    for (Rigidbody* p : parts) settled.push_back(p->transform().position());
    const float settledHeading = heading();
    float fastest = 0.0f, lowest = 1.0f;
    for (int step = 0; step < 1500; ++step) {  // 30 seconds
        Steps(1);
        for (auto& e : body.RagdollJoints) {
            Rigidbody* segment = e.Joint->GetComponent<Rigidbody>();
            lowest = std::min(lowest, segment->transform().position().y);  // a segment's radius is 0.3
            // Speed counts only in the last 500 steps, 10 seconds, so late settling is forgiven.
            // Height is checked from the first step of the loop.
            if (step >= 1000) fastest = std::max(fastest, glm::length(segment->velocity()));
        }
    }
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_LT(glm::distance(parts[i]->transform().position(), settled[i]), 0.1f) << parts[i]->gameObject().name();
    EXPECT_NEAR(heading(), settledHeading, 1.0f);
    // With a radius of 0.3, a centre above 0.29 means a segment sinks less than 0.01 into the
    // ground.
    EXPECT_GT(lowest, 0.29f);
    EXPECT_LT(fastest, 0.01f);
}

}  // namespace
