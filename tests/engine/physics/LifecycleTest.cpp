/*
 * Checks that the simulation keeps in step with the scene as objects, components and whole scenes
 * come and go, and that it repeats exactly. The lifecycle tests change the scene, run at least one
 * step and then compare the simulation's counts of bodies, constraints and collision objects with
 * what should be left. The determinism test instead builds the same busy scene in two separate
 * worlds and compares every recorded position and rotation byte for byte.
 */
#include "BodyRig.h"
#include "PhysicsFixture.h"

#include "engine/physics/Contact.h"

#include <cstring>
#include <vector>

using namespace engine;
using testing_support::BodyRig;

namespace {

class Lifecycle : public testing_support::PhysicsFixture {};

TEST_F(Lifecycle, DestroyedAndDeactivatedObjectsLeaveTheSimulation) {
    Ground();
    BodyRig rig = BodyRig::Build(*world, 5, {0, 5, 0}, true);
    Steps(2);
    PhysicsWorld::Counts full = physics().counts();
    EXPECT_EQ(full.bodies, 8);  // jetpack, spine, 5 segments, tail
    EXPECT_EQ(full.constraints, 7);
    // One for each of the 8 bodies and one for the static ground, which has a collider but no
    // body.
    EXPECT_EQ(full.collisionObjects, 9);

    // A middle segment is linked on both sides, so one of the two lost constraints belongs to a
    // joint on a neighbour that is itself still active: 7 - 2 = 5.
    GameObject& third = rig.chain[2]->gameObject();
    third.SetActive(false);  // its body and both joints touching it go
    Steps(1);
    EXPECT_EQ(physics().counts().bodies, 7);
    EXPECT_EQ(physics().counts().constraints, 5);
    third.SetActive(true);  // and come back where the object is
    Steps(1);
    EXPECT_EQ(physics().counts().bodies, 8);
    EXPECT_EQ(physics().counts().constraints, 7);

    world->Destroy(rig.root);
    Steps(1);
    PhysicsWorld::Counts empty = physics().counts();
    EXPECT_EQ(empty.bodies, 0);
    EXPECT_EQ(empty.constraints, 0);
    EXPECT_EQ(empty.collisionObjects, 1);  // the ground
}

TEST_F(Lifecycle, RemovingAColliderOrBodyKeepsTheRestConsistent) {
    Ground();
    Rigidbody& box = Box({0, 3, 0});
    GameObject& object = box.gameObject();
    // Two colliders on one object share its single body. This one sits 1 m above the box's centre
    // and never touches the ground, so the resting height is 0.5 with or without it.
    auto& extra = object.AddComponent<SphereCollider>();
    extra.center = {0, 1, 0};
    Steps(5);
    world->Destroy(&extra);  // the body goes on with its box alone
    Steps(100);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    // Destroying the component leaves the object and its other components in place. The box then
    // has to stay where it came to rest, and the counts become no bodies and two collision
    // objects, the ground and this box.
    world->Destroy(&box);  // the box collider stays, now static
    Steps(5);
    EXPECT_NEAR(object.transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(physics().counts().bodies, 0);
    EXPECT_EQ(physics().counts().collisionObjects, 2);
}

TEST_F(Lifecycle, SceneLoadsStartFromAnEmptySimulation) {
    int built = 0;
    world->SetBuildList({{"level", [&](World& w) {
                              ++built;
                              auto& g = w.CreateObject("ground");
                              g.AddComponent<BoxCollider>().size = {10, 1, 10};
                              auto& b = w.CreateObject("ball");
                              b.transform().SetPosition({0, 3, 0});
                              b.AddComponent<SphereCollider>();
                              b.AddComponent<Rigidbody>();
                          }}});
    ASSERT_TRUE(world->LoadScene(0));
    // A second of simulation lets the ball fall and touch the ground, so the second load has to
    // clear a world in use. Anything left over would show as 2 bodies and 4 collision objects.
    Steps(50);
    ASSERT_TRUE(world->LoadScene(0));
    Steps(1);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(physics().counts().bodies, 1);
    EXPECT_EQ(physics().counts().collisionObjects, 2);
}

// Everything at once: a flying body, balls raining on the ground, a joint released mid-run.
std::vector<float> SimulateScene() {
    // Each run gets its own world, built from the same inputs in the same order, so any difference
    // in the trace comes from the simulation.
    World w(7);
    std::vector<float> trace;
    auto& ground = w.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {100, 1, 100};
    BodyRig rig = BodyRig::Build(w, 30, {0, 8, 0}, false);
    for (int i = 0; i < 12; ++i) {
        auto& b = w.CreateObject("ball");
        b.transform().SetPosition(
            {0.3f * static_cast<float>(i % 4), 3.0f + 0.7f * static_cast<float>(i), -2.0f * static_cast<float>(i)});
        b.AddComponent<SphereCollider>().radius = 0.3f;
        b.AddComponent<Rigidbody>();
    }
    for (int step = 0; step < 300; ++step) {
        // A break force of 0 releases the joint at the next step even without load. The check
        // skips the write when the reference is already empty.
        if (step == 150 && rig.chain[12]) rig.chain[12]->breakForce = 0;
        rig.jetpack->AddForce({0, 40, 20});
        w.Step(0.02f);
        // Objects are recorded in the order the world lists them, 7 floats for each body at each
        // step, so a change in that order would also break the comparison.
        for (GameObject* root : w.rootObjects())
            for (auto* rb : root->GetComponentsInChildren<Rigidbody>()) {
                glm::vec3 p = rb->transform().position();
                glm::quat q = rb->transform().rotation();
                trace.insert(trace.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
            }
    }
    return trace;
}

TEST(PhysicsDeterminism, TwoRunsAreBitIdentical) {
    std::vector<float> first = SimulateScene();
    std::vector<float> second = SimulateScene();
    // Has to come first: memcmp reads the first trace's length from both, and would run past the
    // end of a shorter second one.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
