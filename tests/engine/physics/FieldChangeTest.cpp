// Settings are plain fields the game writes whenever it likes; each one written between two steps
// must reach the simulation at the next step, whichever component it is on.
#include "PhysicsFixture.h"

#include "engine/physics/ConfigurableJoint.h"

#include <cmath>
#include <ostream>

using namespace engine;

namespace {

// A body resting on a static box whose top is at y = 0.
struct Resting {
    GameObject* ground;
    BoxCollider* groundBox;
    Rigidbody* body;
};

enum class Body { Ball, Box, Capsule };  // radius 0.5, a unit cube, radius 0.5 and 2 m long lying along X

// Each row is one test: the write to make once the body is at rest, and the height that proves it
// arrived. The lambdas capture nothing, so they convert to plain function pointers and reach the
// scene only through the Resting they are given.
struct RestCase {
    const char* field;
    Body kind;
    void (*change)(Resting&);
    float height;  // where the body's centre rests afterwards; NaN: it falls through the ground
};

// GoogleTest finds this by argument lookup and prints the field name when a case fails, instead of
// the raw bytes of the struct.
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.field; }

class FieldChanges : public testing_support::PhysicsFixture, public testing::WithParamInterface<RestCase> {};

TEST_P(FieldChanges, ReachTheSimulationAtTheNextStep) {
    const RestCase& c = GetParam();
    // Set for every case, but it matters only to groundLayer, which moves the ground to layer 5
    // once the body is already resting on it.
    physics().IgnoreLayerCollision(0, 5);
    GameObject& ground = Ground();
    Rigidbody* made = nullptr;
    if (c.kind == Body::Ball) made = &Ball({0, 0.5f, 0});
    if (c.kind == Body::Box) made = &Box({0, 0.5f, 0});
    if (c.kind == Body::Capsule) {
        GameObject& o = Object("capsule");
        o.transform().SetPosition({0, 0.5f, 0});
        auto& capsule = o.AddComponent<CapsuleCollider>();
        // 0 lays the capsule along X, so its centre rests one radius, 0.5, above the ground like
        // the other two shapes. The shared check below relies on that.
        capsule.direction = 0;
        made = &o.AddComponent<Rigidbody>();
    }
    Rigidbody& body = *made;
    Resting scene{&ground, ground.GetComponent<BoxCollider>(), &body};
    // Settling first means the later write hits a simulation that has already taken in the old
    // values. If the body is not at 0.5 by then, the assertion ends the test before the change
    // could be blamed.
    Steps(20);
    ASSERT_NEAR(body.transform().position().y, 0.5f, 0.02f);

    // Only the field is written here; no call tells the physics about it, so the next step has to
    // notice it alone.
    c.change(scene);
    // 60 steps are 1.2 s, in which a free fall covers about 7 m. That is far past the -1 that a
    // falling case must reach, and also long enough for a lifted body to settle.
    Steps(60);
    float y = body.transform().position().y;
    // NaN compares unequal even to itself, so the falling cases have to be recognised with isnan.
    if (std::isnan(c.height))
        EXPECT_LT(y, -1.0f);
    else
        EXPECT_NEAR(y, c.height, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, FieldChanges,
    testing::Values(
        RestCase{"groundSize", Body::Ball, [](Resting& s) { s.groundBox->size.y = 1.4f; }, 0.7f},
        RestCase{"groundCenter", Body::Ball, [](Resting& s) { s.groundBox->center.y = 0.2f; }, 0.7f},
        RestCase{"groundTrigger", Body::Ball, [](Resting& s) { s.groundBox->isTrigger = true; }, NAN},
        RestCase{"groundLayer", Body::Ball, [](Resting& s) { s.ground->SetLayer(5); }, NAN},
        RestCase{"groundScale", Body::Ball, [](Resting& s) { s.ground->transform().SetLocalScale({1, 1.4f, 1}); },
                 0.7f},
        RestCase{"ballRadius", Body::Ball, [](Resting& s) { s.body->GetComponent<SphereCollider>()->radius = 0.7f; },
                 0.7f},
        RestCase{"ballCenter", Body::Ball,
                 [](Resting& s) { s.body->GetComponent<SphereCollider>()->center.y = -0.3f; }, 0.8f},
        RestCase{"boxSize", Body::Box, [](Resting& s) { s.body->GetComponent<BoxCollider>()->size.y = 1.4f; }, 0.7f},
        RestCase{"capsuleRadius", Body::Capsule,
                 [](Resting& s) { s.body->GetComponent<CapsuleCollider>()->radius = 0.7f; }, 0.7f},
        RestCase{"capsuleDirection", Body::Capsule,
                 [](Resting& s) { s.body->GetComponent<CapsuleCollider>()->direction = 1; }, 1.0f}),
    [](const testing::TestParamInfo<RestCase>& info) { return std::string(info.param.field); });

// Friction combines by multiplication: a box sliding on a ground with one side's friction at 0
// slides on until the field on that side is set.
struct SlideCase {
    const char* field;
    // True starts the ground at friction 0 and the box at 1; false swaps them. Either way the
    // product is 0 until the zero side is raised.
    bool onGround;
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.field; }

class FrictionChanges : public testing_support::PhysicsFixture, public testing::WithParamInterface<SlideCase> {};

TEST_P(FrictionChanges, StopTheSlideAtTheNextStep) {
    GameObject& ground = Ground();
    Rigidbody& box = Box({0, 0.5f, 0});
    auto* groundBox = ground.GetComponent<BoxCollider>();
    auto* boxShape = box.GetComponent<BoxCollider>();
    (GetParam().onGround ? groundBox : boxShape)->friction = 0.0f;
    (GetParam().onGround ? boxShape : groundBox)->friction = 1.0f;
    box.angularDrag = 0.0f;
    // The box comes to rest on the ground before the push, so the slide starts from steady
    // contact.
    Steps(5);
    box.SetVelocity({3, 0, 0});
    Steps(20);
    // Still close to 3 m/s after 0.4 s, so the zero side really cancels friction. Without this
    // check, a box that was slowing anyway would pass the test.
    ASSERT_GT(box.velocity().x, 2.9f);

    (GetParam().onGround ? groundBox : boxShape)->friction = 1.0f;
    // With both sides at 1 the product is 1 and the box slows at about 9.81 m/s², so 3 m/s is gone
    // in about 0.31 s, or 16 steps. 40 steps leave a wide margin.
    Steps(40);
    EXPECT_LT(std::abs(box.velocity().x), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Colliders, FrictionChanges,
                         testing::Values(SlideCase{"ground", true}, SlideCase{"body", false}),
                         [](const testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.field); });

// A weight hanging from the world at y = 10 by a joint 1 m above its centre.
struct JointCase {
    const char* field;
    void (*change)(ConfigurableJoint&);
    float height;  // of the weight's centre afterwards; NaN: it falls
};

void PrintTo(const JointCase& c, std::ostream* os) { *os << c.field; }

class JointFieldChanges : public testing_support::PhysicsFixture, public testing::WithParamInterface<JointCase> {};

TEST_P(JointFieldChanges, MoveTheHangingWeight) {
    // No connectedBody is set, so the joint holds the weight to the world itself. The local anchor
    // 1 m above a centre at y = 9 falls on the world point y = 10.
    Rigidbody& weight = Box({0, 9, 0}, glm::vec3(0.5f), "weight");
    auto& j = weight.gameObject().AddComponent<ConfigurableJoint>();
    j.anchor = {0, 1, 0};
    j.xMotion = j.yMotion = j.zMotion = ConfigurableJointMotion::Locked;
    Steps(20);
    ASSERT_NEAR(weight.transform().position().y, 9.0f, 0.01f);

    GetParam().change(j);
    // 3 s lets a weight that is moved to a new height stop swinging or bouncing, and lets a
    // released one fall far below 0.
    Steps(150);
    float y = weight.transform().position().y;
    if (std::isnan(GetParam().height))
        EXPECT_LT(y, 0.0f);
    else
        EXPECT_NEAR(y, GetParam().height, 0.02f);
}

// The cases that keep hanging all end at 8.5 by different routes: 10 - 1.5 for a longer anchor,
// 9.5 - 1 for a lower connected point, 10 - 1 × 1.5 for a scaled anchor, and 10 - 0.5 - 1 for half
// a metre of play in the limit.
INSTANTIATE_TEST_SUITE_P(
    Joints, JointFieldChanges,
    testing::Values(JointCase{"anchor",
                              [](ConfigurableJoint& j) {
                                  // The world side has to stay at y = 10 while the local anchor
                                  // grows; if it were worked out again from the new anchor, the
                                  // weight would have no reason to move.
                                  j.autoConfigureConnectedAnchor = false;
                                  j.anchor = {0, 1.5f, 0};
                              },
                              8.5f},
                    JointCase{"connectedAnchor", [](ConfigurableJoint& j) { j.connectedAnchor.y = 9.5f; }, 8.5f},
                    JointCase{"scale",
                              [](ConfigurableJoint& j) { j.transform().SetLocalScale({1, 1.5f, 1}); }, 8.5f},
                    JointCase{"linearLimit",
                              [](ConfigurableJoint& j) {
                                  // Both writes are needed: a limit has no effect on an axis that
                                  // is still locked, and this one gives the weight 0.5 m to sink.
                                  j.yMotion = ConfigurableJointMotion::Limited;
                                  j.linearLimit.limit = 0.5f;
                              },
                              8.5f},
                    JointCase{"yMotion", [](ConfigurableJoint& j) { j.yMotion = ConfigurableJointMotion::Free; },
                              NAN},
                    JointCase{"breakForce", [](ConfigurableJoint& j) { j.breakForce = 1.0f; }, NAN},
                    JointCase{"breakTorque", [](ConfigurableJoint& j) { j.breakTorque = 0.0f; }, NAN},
                    JointCase{"connectedBodyToAnotherPlace",
                              [](ConfigurableJoint& j) {
                                  auto& o = j.world().CreateObject("holder");
                                  o.transform().SetPosition({0, 9.5f, 0});
                                  auto& holder = o.AddComponent<Rigidbody>();
                                  // Kinematic, so neither gravity nor the hanging weight pulls the
                                  // holder away from y = 9.5.
                                  holder.isKinematic = true;
                                  j.autoConfigureConnectedAnchor = false;
                                  // With a body connected, this point is measured from the holder,
                                  // so zero means its origin at y = 9.5 and the weight hangs 1 m
                                  // below that.
                                  j.connectedAnchor = {0, 0, 0};
                                  j.connectedBody = &holder;
                              },
                              8.5f}),
    [](const testing::TestParamInfo<JointCase>& info) { return std::string(info.param.field); });

}  // namespace
