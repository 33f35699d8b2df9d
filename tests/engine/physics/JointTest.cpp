#include "PhysicsFixture.h"

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsImpl.h"

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr float kInf = Joint::kInfinity;

struct BreakListener : Component {
    std::vector<float> thresholds;
    bool jointPresentAtNotice = false;
    void OnJointBreak(float threshold) override {
        thresholds.push_back(threshold);
        jointPresentAtNotice = GetComponent<Joint>() != nullptr;
    }
};

class Joints : public testing_support::PhysicsFixture {
protected:
    Rigidbody& Anchor(glm::vec3 at = {0, 10, 0}) {
        Rigidbody& a = Box(at, glm::vec3(0.2f), "anchor");
        a.isKinematic = true;
        return a;
    }
    // A body hanging 1 m below `to` on a joint with its linear axes locked and its angular axes free.
    ConfigurableJoint& Hang(Rigidbody& to, float mass) {
        Rigidbody& weight = Box(to.transform().position() - glm::vec3(0, 1, 0), glm::vec3(0.5f), "weight");
        weight.mass = mass;
        auto& j = weight.gameObject().AddComponent<ConfigurableJoint>();
        j.connectedBody = &to;
        j.anchor = {0, 1, 0};
        j.xMotion = j.yMotion = j.zMotion = ConfigurableJointMotion::Locked;
        return j;
    }
};

TEST_F(Joints, AHangingWeightPullsWithItsWeight) {
    Rigidbody& anchor = Anchor();
    ConfigurableJoint& j = Hang(anchor, 10);
    Steps(50);
    EXPECT_NEAR(glm::length(j.currentForce()), 98.1f, 2.0f);
    EXPECT_LT(j.currentGap(), 0.01f);
    EXPECT_NEAR(j.transform().position().y, 9.0f, 0.01f);
}

struct BreakCase {
    float breakForce, breakTorque;
    bool breaks;
    float reported;  // the threshold the notice carries
};

// A 2 kg beam held at one end by a fixed joint: it carries 19.6 N, and 19.6 N*m about the joint.
// About its own centre of mass the joint's torque is nil, so this also shows where torque is taken.
class BreakThresholds : public Joints, public testing::WithParamInterface<BreakCase> {};

TEST_P(BreakThresholds, BreakWhenForceOrTorqueAboutTheAnchorExceedsThem) {
    Anchor({0, 10, 0});
    Rigidbody& beam = Box({1, 10, 0}, {2, 0.1f, 0.1f}, "beam");
    beam.mass = 2;
    auto& joint = beam.gameObject().AddComponent<FixedJoint>();
    joint.connectedBody = world->FindObjectByName("anchor")->GetComponent<Rigidbody>();
    joint.anchor = {-1, 0, 0};
    joint.breakForce = GetParam().breakForce;
    joint.breakTorque = GetParam().breakTorque;
    auto& listener = beam.gameObject().AddComponent<BreakListener>();
    Ref<FixedJoint> ref(&joint);
    Steps(30);
    EXPECT_EQ(!ref, GetParam().breaks);
    ASSERT_EQ(listener.thresholds.size(), GetParam().breaks ? 1u : 0u);
    if (GetParam().breaks) {
        EXPECT_EQ(listener.thresholds[0], GetParam().reported);
    } else {
        EXPECT_NEAR(glm::length(ref->currentForce()), 19.62f, 0.5f);
        EXPECT_NEAR(glm::length(ref->currentTorque()), 19.62f, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(All, BreakThresholds,
                         testing::Values(BreakCase{kInf, 15, true, 15}, BreakCase{kInf, 25, false, 0},
                                         BreakCase{15, kInf, true, 15}, BreakCase{25, kInf, false, 0},
                                         BreakCase{0, kInf, true, 0}, BreakCase{kInf, 0, true, 0},
                                         BreakCase{kInf, kInf, false, 0}));

TEST_F(Joints, ZeroBreaksAtTheNextStepEvenUnloadedAndInfinityNeverBreaks) {
    Rigidbody& anchor = Anchor();
    ConfigurableJoint& heavy = Hang(anchor, 10000);  // ~98 kN
    Ref<ConfigurableJoint> heavyRef(&heavy);
    Rigidbody& a = Ball({20, 0, 0}, 0.5f, "a");
    Rigidbody& b = Ball({21, 0, 0}, 0.5f, "b");
    a.useGravity = b.useGravity = false;
    auto& idle = b.gameObject().AddComponent<FixedJoint>();
    idle.connectedBody = &a;
    Ref<FixedJoint> idleRef(&idle);
    Steps(20);
    ASSERT_TRUE(idleRef);
    EXPECT_NEAR(glm::length(idle.currentForce()), 0.0f, 1e-3f);
    idle.breakForce = 0;  // takes effect at the next step
    EXPECT_TRUE(idleRef);
    Steps(1);
    EXPECT_FALSE(idleRef);
    Steps(100);
    EXPECT_TRUE(heavyRef);
}

TEST_F(Joints, TheNoticeComesWhileTheJointExistsAndTheReferenceIsMissingAfter) {
    Rigidbody& anchor = Anchor();
    ConfigurableJoint& j = Hang(anchor, 10);
    auto& listener = j.gameObject().AddComponent<BreakListener>();
    Ref<ConfigurableJoint> ref(&j);
    Steps(1);
    int before = physics().counts().constraints;
    j.breakForce = 50;
    Steps(1);
    ASSERT_EQ(listener.thresholds.size(), 1u);
    EXPECT_EQ(listener.thresholds[0], 50.0f);
    EXPECT_TRUE(listener.jointPresentAtNotice);
    EXPECT_FALSE(ref);
    EXPECT_EQ(listener.GetComponent<Joint>(), nullptr);
    EXPECT_EQ(physics().counts().constraints, before - 1);
    Steps(50);
    EXPECT_LT(listener.transform().position().y, 5.0f);  // the weight fell
}

TEST_F(Joints, SettingConnectedBodyLinksAgain) {
    Rigidbody& left = Anchor({-5, 10, 0});
    Rigidbody& right = Anchor({5, 10, 0});
    ConfigurableJoint& j = Hang(left, 1);
    Steps(10);
    EXPECT_NEAR(j.transform().position().x, -5.0f, 0.01f);
    // Placed under the new body and linked there, as a chain re-links its tail.
    j.transform().SetPosition({5, 9, 0});
    j.connectedBody = &right;
    Steps(30);
    EXPECT_NEAR(j.transform().position().x, 5.0f, 0.01f);
    EXPECT_NEAR(j.transform().position().y, 9.0f, 0.01f);
}

TEST_F(Joints, AJointWhoseBodyIsDestroyedHoldsToTheWorld) {
    Rigidbody& anchor = Anchor();
    ConfigurableJoint& j = Hang(anchor, 1);
    Steps(5);
    world->Destroy(&anchor.gameObject());
    Steps(30);
    EXPECT_TRUE(j.isLinked());
    EXPECT_NEAR(j.transform().position().y, 9.0f, 0.02f);
}

// The joint pass copies and compares each run of a joint's fields as one block of bytes.
TEST_F(Joints, TheRecordsBlocksMirrorTheComponentsFields) {
    GameObject& o = Object("joints");
    EXPECT_TRUE(JointRecord::MirrorsFieldsOf(o.AddComponent<FixedJoint>()));
    EXPECT_TRUE(JointRecord::MirrorsFieldsOf(o.AddComponent<ConfigurableJoint>()));
}

// The passes after the step read the settings the joint pass saw: written while the joint is
// linked and nothing else changes, they act at the next step.
TEST_F(Joints, ProjectionTurnedOnWhileLinkedPutsADriftedBodyBackAtTheNextStep) {
    Rigidbody& anchor = Anchor();
    ConfigurableJoint& j = Hang(anchor, 1);
    Steps(10);
    auto drift = [&] {
        j.transform().SetPosition({0.5f, 9, 0});
        Steps(1);
        return j.currentGap();
    };
    EXPECT_GT(drift(), 0.2f);  // the solver alone closes a gap over several steps
    Steps(100);
    ASSERT_LT(j.currentGap(), 0.01f);
    j.projectionMode = JointProjectionMode::PositionAndRotation;
    j.projectionDistance = 0.05f;
    Steps(5);
    EXPECT_LE(drift(), 0.05f);
    j.projectionDistance = 0.3f;  // a looser projection leaves more of the gap
    Steps(100);
    float loose = drift();
    EXPECT_GT(loose, 0.05f);
    EXPECT_LE(loose, 0.3f);
}

// A body on a joint whose linear axes are locked at its centre, so its angular axes carry only the drive.
class Drives : public Joints {
protected:
    ConfigurableJoint& Pivot(float spring, float damper, float maximumForce) {
        Rigidbody& anchor = Anchor({0, 0, 0});
        Rigidbody& body = Box({0, 0, 0}, glm::vec3(1.0f), "driven");
        body.useGravity = false;
        auto& j = body.gameObject().AddComponent<ConfigurableJoint>();
        j.connectedBody = &anchor;
        j.xMotion = j.yMotion = j.zMotion = ConfigurableJointMotion::Locked;
        j.angularXDrive = j.angularYZDrive = JointDrive{spring, damper, maximumForce};
        return j;
    }
};

TEST_F(Drives, PullBackToTheRestRotation) {
    ConfigurableJoint& j = Pivot(50, 5, 1000);
    Steps(1);
    // Turned well away from where it linked, by code.
    j.transform().SetRotation(glm::angleAxis(glm::radians(150.0f), glm::normalize(glm::vec3(1, 1, 0))));
    j.GetComponent<Rigidbody>()->SetAngularVelocity({2, 3, -4});
    Steps(100);
    EXPECT_LT(std::abs(glm::angle(j.transform().rotation())), 0.01f);
    EXPECT_LT(glm::length(j.GetComponent<Rigidbody>()->angularVelocity()), 0.05f);
}

TEST_F(Drives, DrivesChangedWhileLinkedTakeEffectAtTheNextStep) {
    ConfigurableJoint& j = Pivot(0, 0, 1000);  // no drive: a spin goes on
    Rigidbody& body = *j.GetComponent<Rigidbody>();
    Steps(1);
    body.SetAngularVelocity({0, 3, 0});
    Steps(20);
    EXPECT_NEAR(body.angularVelocity().y, 3.0f, 0.2f);

    j.angularXDrive = j.angularYZDrive = JointDrive{50, 5, 1000};
    Steps(100);
    EXPECT_LT(glm::length(body.angularVelocity()), 0.05f);

    j.angularYZDrive.positionSpring = j.angularYZDrive.positionDamper = 0;  // off again, yaw included
    body.SetAngularVelocity({0, 3, 0});
    Steps(20);
    EXPECT_NEAR(body.angularVelocity().y, 3.0f, 0.2f);
}

TEST_F(Drives, StiffSpringsStayStable) {
    ConfigurableJoint& j = Pivot(1e6f, 0, kInf);
    Steps(1);
    j.GetComponent<Rigidbody>()->SetAngularVelocity({0, 20, 0});
    Steps(200);
    EXPECT_LT(std::abs(glm::angle(j.transform().rotation())), 0.05f);
    EXPECT_LT(glm::length(j.GetComponent<Rigidbody>()->angularVelocity()), 25.0f);
}

TEST_F(Drives, TorqueIsCappedByTheMaximumForce) {
    ConfigurableJoint& capped = Pivot(500, 0, 0.5f);
    Steps(1);
    capped.GetComponent<Rigidbody>()->SetAngularVelocity({0, 5, 0});
    float largest = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        largest = std::max(largest, glm::length(capped.currentTorque()));
    }
    // Each of the yaw and pitch/roll rows is capped, and only yaw moves here.
    EXPECT_LE(largest, 0.5f + 1e-4f);
    EXPECT_GT(largest, 0.45f);
    // Weak as it is, it still slows the spin (1/6 kg m^2 against 0.5 N m).
    EXPECT_LT(std::abs(capped.GetComponent<Rigidbody>()->angularVelocity().y), 5.0f);
}

TEST_F(Joints, LimitedAxesStayWithinTheirLimits) {
    Rigidbody& anchor = Anchor();
    ConfigurableJoint& j = Hang(anchor, 1);
    j.angularZMotion = ConfigurableJointMotion::Limited;
    j.angularZLimit.limit = 30;
    j.angularXMotion = j.angularYMotion = ConfigurableJointMotion::Locked;
    Steps(1);
    j.GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});  // a kick sideways
    float widest = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        widest = std::max(widest, glm::degrees(glm::angle(j.transform().rotation())));
    }
    EXPECT_GT(widest, 20.0f);
    EXPECT_LT(widest, 33.0f);
}

}  // namespace
