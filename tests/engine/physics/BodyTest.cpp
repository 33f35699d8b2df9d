/*
 * Checks how rigid bodies respond to gravity, forces, explosions, drag, kinematic moves and
 * changes to their objects, by stepping a small world and comparing the result with values worked
 * out by hand. The fixture supplies the world and its helpers; a test places bodies, sets their
 * properties, runs Steps and then reads transforms and velocities. The expected numbers assume a
 * fixed step of 0.02 seconds, so changing the step length breaks them. Force modes and holder
 * placements run as parameterised suites, one test per case.
 */
#include "PhysicsFixture.h"

#include "engine/physics/Contact.h"

#include <cstring>
#include <ostream>
#include <vector>

using namespace engine;

namespace {

class Body : public testing_support::PhysicsFixture {};

TEST_F(Body, FallsOntoTheGroundAndRestsThere) {
    Ground();
    Rigidbody& ball = Ball({0, 5, 0});
    // 150 steps are 3 seconds. The fall of 4.5 m takes about one, which leaves time for bounces to
    // die out before the resting height, equal to the ball's radius, is checked.
    Steps(150);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(ball.velocity()), 0.0f, 0.05f);
}

TEST_F(Body, GravityCanBeSwitchedOffAndOnLater) {
    Rigidbody& ball = Ball({0, 5, 0});
    ball.useGravity = false;
    Steps(10);
    EXPECT_FLOAT_EQ(ball.transform().position().y, 5.0f);
    ball.useGravity = true;
    // Ten steps under ordinary gravity drop the ball by roughly 0.2 m, comfortably past the 0.1
    // asked for below.
    Steps(10);
    EXPECT_LT(ball.transform().position().y, 4.9f);
}

// One force mode and the speed it should give. Force and Impulse divide by the 2 kg, Force and
// Acceleration multiply by the step: 10 / 2 * 0.02 = 0.1, 10 * 0.02 = 0.2, 10 / 2 = 5, and 10
// unchanged for VelocityChange.
struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one step, for 10 N-ish along X on 2 kg
    bool atOnce;          // already in the velocity before the step
};

class ForceModes : public Body, public testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ScaleByMassAndStepAsTheModeSays) {
    Rigidbody& body = Ball({0, 0, 0});
    body.mass = 2.0f;
    body.useGravity = false;
    Steps(1);
    body.AddForce({10, 0, 0}, GetParam().mode);
    // Read before stepping, to tell the modes apart: impulses and velocity changes show
    // immediately, while forces and accelerations must wait for the step.
    EXPECT_FLOAT_EQ(body.velocity().x, GetParam().atOnce ? GetParam().expectedSpeed : 0.0f);
    Steps(1);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-5f);
    Steps(1);  // and only once
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(All, ForceModes,
                         testing::Values(ForceCase{ForceMode::Force, 10.0f / 2.0f * 0.02f, false},
                                         ForceCase{ForceMode::Acceleration, 10.0f * 0.02f, false},
                                         ForceCase{ForceMode::Impulse, 10.0f / 2.0f, true},
                                         ForceCase{ForceMode::VelocityChange, 10.0f, true}));

// Pushes every fixed step and reads back what has been accumulated, in the step and in its notices.
struct Pusher : Component {
    // Must be set before the first step, since FixedUpdate uses it unchecked.
    Rigidbody* body = nullptr;
    std::vector<glm::vec3> inStep, inNotice;
    void FixedUpdate() override {
        body->AddForce({0, 0, 30});
        body->AddForce({0, 0, 5}, ForceMode::Acceleration);
        body->AddForce({0, 0, 100}, ForceMode::Impulse);  // acts at once, not accumulated
        inStep.push_back(body->GetAccumulatedForce());
    }
    // Runs after the step's FixedUpdate, and the test expects the full sum here too, so the
    // accumulated force may not be cleared until the collision notices have gone out.
    void OnCollisionEnter(const Collision&) override { inNotice.push_back(body->GetAccumulatedForce()); }
};

TEST_F(Body, AccumulatedForceIsWhatCodeAddedForTheStep) {
    Ground();
    // The ball starts 0.02 above its resting height, so it lands within the five steps. The
    // contact then lasts, which is why exactly one notice is expected.
    Rigidbody& ball = Ball({0, 0.52f, 0});
    ball.mass = 2.0f;
    auto& pusher = ball.gameObject().AddComponent<Pusher>();
    pusher.body = &ball;
    Steps(5);
    ASSERT_EQ(pusher.inStep.size(), 5u);
    for (glm::vec3 f : pusher.inStep) EXPECT_EQ(f, glm::vec3(0, 0, 40));  // 30 + 5 * 2 kg; no gravity
    ASSERT_EQ(pusher.inNotice.size(), 1u);
    EXPECT_EQ(pusher.inNotice[0], glm::vec3(0, 0, 40));
    // With the pusher disabled nothing is added in the sixth step, so anything left over from the
    // fifth would show up as a force that is not zero.
    pusher.SetEnabled(false);
    Steps(1);
    EXPECT_EQ(ball.GetAccumulatedForce(), glm::vec3(0.0f));
}

TEST_F(Body, ExplosionPushesAwayAndFallsOffWithDistance) {
    struct Case {
        glm::vec3 at;
        float upwards;
        glm::vec3 expected;  // velocity change for strength 20, radius 10, as an impulse on 1 kg
    };
    // Strength falls off linearly to zero at the radius: at distance 2 it is 20 * (1 - 2 / 10) =
    // 16, at 8 it is 4. The upwards modifier lowers the centre for the direction only: for the
    // ball at x = 3, lowering by 3 gives the diagonal (3, 3, 0), but the strength still uses
    // distance 3, so 20 * 0.7 = 14. On the centre there is no direction to normalise, hence the
    // fixed upward one.
    const Case cases[] = {
        {{2, 0, 0}, 0, {16, 0, 0}},
        {{0, 0, -5}, 0, {0, 0, -10}},
        {{0, 8, 0}, 0, {0, 4, 0}},
        {{12, 0, 0}, 0, {0, 0, 0}},                                  // beyond the radius
        {{3, 0, 0}, 3, glm::normalize(glm::vec3(1, 1, 0)) * 14.0f},  // lifted by the modifier
        {{0, 0, 0}, 0, {0, 20, 0}},                                  // on the centre: straight up
    };
    std::vector<Rigidbody*> bodies;
    for (const Case& c : cases) {
        Rigidbody& b = Ball(c.at, 0.1f);
        b.useGravity = false;
        bodies.push_back(&b);
    }
    Steps(1);
    for (size_t i = 0; i < bodies.size(); ++i) {
        // The explosion is applied to one body at a time, so the balls sharing this world do not
        // affect each other's result.
        bodies[i]->AddExplosionForce(20, {0, 0, 0}, 10, cases[i].upwards, ForceMode::Impulse);
        EXPECT_NEAR(glm::length(bodies[i]->velocity() - cases[i].expected), 0.0f, 1e-4f) << "case " << i;
    }
}

TEST_F(Body, ExplosionInForceModeActsOverTheStep) {
    Rigidbody& b = Ball({5, 0, 0}, 0.1f);
    b.useGravity = false;
    // Left to its defaults, the call acts as a plain force without lift: half the radius away
    // gives half of 20, and 10 on 1 kg over one step gives 0.2 m/s.
    b.AddExplosionForce(20, {0, 0, 0}, 10);
    EXPECT_EQ(b.GetAccumulatedForce(), glm::vec3(10, 0, 0));
    Steps(1);
    EXPECT_NEAR(b.velocity().x, 10.0f * 0.02f, 1e-5f);
}

TEST_F(Body, KinematicBodiesIgnoreForcesAndGravity) {
    Rigidbody& k = Box({0, 3, 0});
    k.isKinematic = true;
    Steps(1);
    k.AddForce({100, 0, 0});
    k.AddForce({100, 0, 0}, ForceMode::Impulse);
    k.AddExplosionForce(100, {0, 0, 0}, 10);
    // Setting a velocity is ignored as well; the body must neither drift nor report one
    // afterwards.
    k.SetVelocity({5, 5, 5});
    Steps(20);
    EXPECT_EQ(k.transform().position(), glm::vec3(0, 3, 0));
    EXPECT_EQ(k.velocity(), glm::vec3(0.0f));
}

TEST_F(Body, KinematicMovePositionPushesWhatItMeets) {
    Rigidbody& pusher = Box({-2, 0, 0});
    pusher.isKinematic = true;
    Rigidbody& box = Box({0, 0, 0}, glm::vec3(1.0f), "pushed");
    box.useGravity = false;
    for (int i = 1; i <= 50; ++i) {
        // Targets advance 0.05 per step, about 2.5 m/s, and end at -2 + 50 * 0.05 = 0.5. Small
        // moves let the pusher meet the box and shove it ahead rather than jump into it.
        pusher.MovePosition({-2.0f + 0.05f * static_cast<float>(i), 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 0.5f, 1e-5f);
    // The pusher's centre ends where the box's far face began, so a box that had not been driven
    // ahead would fail this.
    EXPECT_GT(box.transform().position().x, 0.9f);
}

TEST_F(Body, MovingTheTransformTeleportsAndKeepsTheVelocity) {
    Rigidbody& ball = Ball({0, 0, 0});
    ball.useGravity = false;
    ball.SetVelocity({1, 0, 0});
    Steps(10);
    ball.transform().SetPosition({0, 10, 0});
    Steps(1);
    // The 0.2 travelled earlier is discarded by the teleport; what remains is one step at 1 m/s
    // from the new place, 0.02.
    EXPECT_NEAR(ball.transform().position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(ball.transform().position().y, 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ball.velocity().x, 1.0f);
}

TEST_F(Body, DragTakesItsShareOfTheVelocityEachStep) {
    Rigidbody& ball = Ball({0, 0, 0});
    ball.useGravity = false;
    ball.drag = 1.0f;
    ball.SetVelocity({10, 0, 0});
    Steps(1);
    // One step keeps the fraction 1 - drag * step, so 10 becomes 9.8. With drag back at zero the
    // next step must leave 9.8 alone, which shows that the property is read anew.
    EXPECT_NEAR(ball.velocity().x, 10.0f * (1.0f - 0.02f), 1e-4f);
    ball.drag = 0.0f;  // as the jetpack does on release
    Steps(1);
    EXPECT_NEAR(ball.velocity().x, 9.8f, 1e-4f);
}

TEST_F(Body, ColliderAddedBeforeItsBodyTurnsFromStaticToDynamic) {
    // As the meteor spawner does: the asset has a collider, the rigid body comes afterwards.
    auto& meteor = Object("meteor");
    meteor.transform().SetPosition({0, 10, 0});
    auto& shape = meteor.AddComponent<SphereCollider>();
    // Without a rigid body the collider is static: it has no attached body and gravity leaves it
    // in place.
    Steps(5);
    EXPECT_EQ(shape.attachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(meteor.transform().position().y, 10.0f);
    auto& rb = meteor.AddComponent<Rigidbody>();
    rb.mass = 5;
    rb.drag = 1;
    rb.angularDrag = 0.5f;
    Steps(5);
    EXPECT_EQ(shape.attachedRigidbody(), &rb);
    EXPECT_LT(meteor.transform().position().y, 10.0f);
}

TEST_F(Body, CollidersOnChildrenJoinTheBodyAndSetItsCentreOfMass) {
    auto& root = Object("root");
    auto& left = world->CreateObject("left", &root);
    auto& right = world->CreateObject("right", &root);
    left.transform().SetLocalPosition({-1, 0, 0});
    right.transform().SetLocalPosition({1, 0, 0});
    left.AddComponent<BoxCollider>();
    right.AddComponent<BoxCollider>().size = {1, 1, 3};  // three times the volume
    Rigidbody& rb = root.AddComponent<Rigidbody>();
    rb.useGravity = false;
    Steps(1);
    // The centre is weighted by volume: (-1 * 1 + 1 * 3) / 4 = 0.5.
    EXPECT_NEAR(rb.worldCenterOfMass().x, 0.5f, 1e-5f);
    // Spinning about the centre of mass moves the root's origin around it.
    rb.SetAngularVelocity({0, 1, 0});
    // The checks that follow compare distances, so they hold whatever angle the spin has reached:
    // the centre stays put, the origin keeps its 0.5 from it, and the children keep their 2 m.
    Steps(50);
    EXPECT_NEAR(glm::length(rb.worldCenterOfMass() - glm::vec3(0.5f, 0, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(root.transform().position() - glm::vec3(0.5f, 0, 0)), 0.5f, 1e-3f);
    EXPECT_NEAR(glm::length(left.transform().position() - right.transform().position()), 2.0f, 1e-4f);
}

// The child's body comes first in the simulation's order, so the parent's write after it moves it
// again: it must still end where its own simulation put it, under a turned and scaled holder.
TEST_F(Body, ABodyUnderAnotherBodyEndsWhereItsSimulationPutIt) {
    auto& holder = Object("holder");
    holder.transform().SetLocalEulerAngles({0, 30, 0});
    holder.transform().SetLocalScale(glm::vec3(2.0f));
    auto& outer = world->CreateObject("outer", &holder);
    outer.transform().SetLocalPosition({0, 3, 0});
    auto& inner = world->CreateObject("inner", &outer);
    inner.transform().SetLocalPosition({2, 0, 0});
    inner.AddComponent<SphereCollider>().radius = 0.25f;
    // Added before the outer body on purpose: this order makes the parent's write come second and
    // drag the child along, which is the case under test.
    Rigidbody& innerBody = inner.AddComponent<Rigidbody>();
    outer.AddComponent<SphereCollider>().radius = 0.25f;
    Rigidbody& outerBody = outer.AddComponent<Rigidbody>();
    // The outer body floats at world height 6, its local 3 doubled by the holder's scale. The
    // inner one starts level with it, so sinking below 5 has to come from its own gravity.
    outerBody.useGravity = false;
    Steps(1);
    outerBody.SetVelocity({1, 0, 0});
    outerBody.SetAngularVelocity({0, 1, 0});
    Steps(30);
    // Each sphere is centred on its own object, so position and centre of mass must coincide; a
    // gap would mean that the written transform differs from the simulated one.
    for (Rigidbody* rb : {&innerBody, &outerBody})
        EXPECT_LT(glm::length(rb->transform().position() - rb->worldCenterOfMass()), 1e-4f) << rb->gameObject().name();
    EXPECT_LT(innerBody.transform().position().y, 5.0f);  // it fell on its own
}

struct HolderCase {
    const char* name;
    glm::vec3 position, degrees, scale;
    glm::vec3 start;  // of the ball, in the holder's space
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HolderCase. Without it a failure would show the case as raw bytes.
void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }

// Stricter than ==: 0.0 and -0.0 compare equal as floats but differ here.
bool SameBits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The placement written back to a body under a plain object is, to the bit, the one the transform
// itself works out from the simulated position, whether the holder turns, moves or only groups.
class WrittenPlacement : public Body, public testing::WithParamInterface<HolderCase> {};

TEST_P(WrittenPlacement, IsTheTransformsOwnToTheBit) {
    const HolderCase& c = GetParam();
    auto& holder = Object("holder");
    holder.transform().SetLocalPosition(c.position);
    holder.transform().SetLocalEulerAngles(c.degrees);
    holder.transform().SetLocalScale(c.scale);
    auto& ball = world->CreateObject("ball", &holder);
    ball.transform().SetLocalPosition(c.start);
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    Rigidbody& rb = ball.AddComponent<Rigidbody>();
    for (int i = 0; i < 20; ++i) {
        Steps(1);
        // The sphere sits at the ball's origin, so its centre of mass is the simulated position.
        // Converting it through the holder gives the expected local position without reading what
        // was written to the ball.
        glm::vec3 expected = holder.transform().InverseTransformPoint(rb.worldCenterOfMass());
        ASSERT_TRUE(SameBits(ball.transform().localPosition(), expected)) << "step " << i;
    }
}

// The cases on an axis start with x and z at zero, where a shortcut in the arithmetic could flip
// the sign of a zero and fail the bitwise comparison. The last argument turns each case's name
// into part of the test's name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Holders, WrittenPlacement,
    testing::Values(HolderCase{"atOrigin", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0.3f, 5, 0.2f}},
                    HolderCase{"atOriginOnAnAxis", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 5, 0}},
                    HolderCase{"moved", {0, 0.65f, 0}, {0, 0, 0}, {1, 1, 1}, {0.3f, 5, 0.2f}},
                    HolderCase{"movedOnAnAxis", {0, 0.65f, 0}, {0, 0, 0}, {1, 1, 1}, {0, 5, 0}},
                    HolderCase{"turnedAndScaled", {1, 2, 3}, {10, 30, 0}, {2, 2, 2}, {0.3f, 5, 0.2f}}),
    [](const testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.name); });

}  // namespace
