#include "PhysicsFixture.h"

#include "engine/physics/Contact.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Heard {
    std::string kind;  // "trigger" or "collision"
    std::string other;
    std::string tag;
    int layer;
    bool otherHasBody;
    glm::vec3 relativeVelocity;
};

struct Listener : Component {
    std::vector<Heard> heard;
    void OnTriggerEnter(const TriggerContact& c) override {
        heard.push_back({"trigger", c.gameObject->name(), c.tag, c.layer, c.rigidbody != nullptr, c.relativeVelocity});
    }
    void OnCollisionEnter(const Collision& c) override {
        heard.push_back(
            {"collision", c.gameObject->name(), c.tag, c.layer, c.rigidbody != nullptr, c.relativeVelocity});
    }
};

class Contacts : public testing_support::PhysicsFixture {};

TEST_F(Contacts, CollisionIsReportedOnceToBothSidesWhileTheContactLasts) {
    auto& ground = Ground();
    auto& groundEars = ground.AddComponent<Listener>();
    Rigidbody& ball = Ball({0, 3, 0});
    ball.gameObject().SetLayer(3);
    auto& ballEars = ball.gameObject().AddComponent<Listener>();
    Steps(150);  // falls, bounces a little, rests

    ASSERT_EQ(ballEars.heard.size(), 1u);
    EXPECT_EQ(ballEars.heard[0].kind, "collision");
    EXPECT_EQ(ballEars.heard[0].other, "ground");
    EXPECT_EQ(ballEars.heard[0].tag, "Ground");
    EXPECT_FALSE(ballEars.heard[0].otherHasBody);
    EXPECT_GT(ballEars.heard[0].relativeVelocity.y, 5.0f);  // the ground comes up at the falling ball
    ASSERT_EQ(groundEars.heard.size(), 1u);
    EXPECT_EQ(groundEars.heard[0].other, "ball");
    EXPECT_EQ(groundEars.heard[0].layer, 3);
    EXPECT_TRUE(groundEars.heard[0].otherHasBody);
    EXPECT_LT(groundEars.heard[0].relativeVelocity.y, -5.0f);

    ball.transform().SetPosition({0, 2, 0});  // leave and land again: a new contact
    Steps(100);
    EXPECT_EQ(ballEars.heard.size(), 2u);
    EXPECT_EQ(groundEars.heard.size(), 2u);
}

TEST_F(Contacts, TriggerIsReportedOncePerPassAndPushesNothing) {
    auto& gate = Object("gate");
    auto& volume = gate.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = {1, 4, 4};
    auto& gateEars = gate.AddComponent<Listener>();
    Rigidbody& ball = Ball({-3, 0, 0}, 0.25f);
    ball.useGravity = false;
    ball.SetVelocity({5, 0, 0});
    auto& ballEars = ball.gameObject().AddComponent<Listener>();
    Steps(60);  // through and out the other side

    ASSERT_EQ(gateEars.heard.size(), 1u);
    EXPECT_EQ(gateEars.heard[0].kind, "trigger");
    EXPECT_EQ(gateEars.heard[0].other, "ball");
    ASSERT_EQ(ballEars.heard.size(), 1u);
    EXPECT_EQ(ballEars.heard[0].kind, "trigger");
    EXPECT_EQ(ballEars.heard[0].other, "gate");
    EXPECT_EQ(ball.velocity(), glm::vec3(5, 0, 0));

    ball.SetVelocity({-5, 0, 0});  // back through
    Steps(60);
    EXPECT_EQ(gateEars.heard.size(), 2u);
}

TEST_F(Contacts, ATriggerOnABodyReportsWhatItSweepsOver) {
    auto& pickup = Object("pickup");
    pickup.transform().SetPosition({0, 0, 3});
    pickup.AddComponent<SphereCollider>().isTrigger = true;
    auto& pickupEars = pickup.AddComponent<Listener>();
    // A body whose only collider on a child object is a trigger: the notice also reaches the body's object.
    auto& body = Object("body");
    auto& sensor = world->CreateObject("sensor", &body);
    sensor.AddComponent<SphereCollider>().isTrigger = true;
    auto& sensorEars = sensor.AddComponent<Listener>();
    auto& bodyEars = body.AddComponent<Listener>();
    Rigidbody& rb = body.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.SetVelocity({0, 0, 5});
    Steps(40);
    ASSERT_EQ(pickupEars.heard.size(), 1u);
    EXPECT_EQ(pickupEars.heard[0].other, "sensor");
    EXPECT_TRUE(pickupEars.heard[0].otherHasBody);
    EXPECT_EQ(sensorEars.heard.size(), 1u);
    EXPECT_EQ(bodyEars.heard.size(), 1u);
}

// The simulation keeps the bounds of a collider that has not moved from one step to the next; a
// static collider moved, resized or rescaled by code must be met where it is now.
TEST_F(Contacts, AStaticColliderChangedByCodeIsMetWhereItIsNow) {
    struct Case {
        const char* change;
        void (*apply)(GameObject& pickup);
    } cases[] = {
        {"moved", [](GameObject& p) { p.transform().SetPosition({0, 0, 0}); }},
        {"resized", [](GameObject& p) { p.GetComponent<SphereCollider>()->radius = 4.0f; }},
        {"rescaled", [](GameObject& p) { p.transform().SetLocalScale(glm::vec3(8.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        world.reset();  // one World at a time
        world = std::make_unique<World>(1234);
        auto& pickup = Object("pickup");
        pickup.transform().SetPosition({0, 0, 4});
        pickup.AddComponent<SphereCollider>().isTrigger = true;
        auto& ears = pickup.AddComponent<Listener>();
        Ball({0, 0, 0}).useGravity = false;  // stays where it is, out of reach
        Steps(10);
        ASSERT_TRUE(ears.heard.empty());
        c.apply(pickup);
        Steps(2);
        EXPECT_EQ(ears.heard.size(), 1u);
    }
}

TEST_F(Contacts, NoticesOfOneStepComeInCreationOrder) {
    auto& ground = Ground();
    auto& ears = ground.AddComponent<Listener>();
    // Created in an order that has nothing to do with their places.
    for (const char* name : {"m", "c", "x", "a"}) {
        float x = static_cast<float>(name[0] - 'm');
        Ball({x, 0.505f, 0}, 0.5f, name);
    }
    Steps(2);
    ASSERT_EQ(ears.heard.size(), 4u);
    EXPECT_EQ(ears.heard[0].other, "m");
    EXPECT_EQ(ears.heard[1].other, "c");
    EXPECT_EQ(ears.heard[2].other, "x");
    EXPECT_EQ(ears.heard[3].other, "a");
}

TEST_F(Contacts, IgnoredLayersPassThroughEachOther) {
    Ground();
    physics().IgnoreLayerCollision(6, 0);
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(0, 6));
    Rigidbody& ghost = Ball({-2, 2, 0}, 0.5f, "ghost");
    ghost.gameObject().SetLayer(6);
    Rigidbody& solid = Ball({2, 2, 0}, 0.5f, "solid");
    Steps(100);
    EXPECT_LT(ghost.transform().position().y, -5.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);

    // Moving the resting ball onto layer 6 drops it through as well; allowing it again catches the next one.
    solid.gameObject().SetLayer(6);
    Steps(30);
    EXPECT_LT(solid.transform().position().y, 0.0f);
    physics().IgnoreLayerCollision(6, 0, false);
    Rigidbody& late = Ball({0, 2, 0}, 0.5f, "late");
    late.gameObject().SetLayer(6);
    Steps(100);
    EXPECT_NEAR(late.transform().position().y, 0.5f, 0.02f);
}

}  // namespace
