/*
 * Tests the level's dangers one by one: the laser's sweep and beam placement, the missile's
 * homing, the meteor spawner with its cap, and the timed removal of meteors and short-lived
 * objects. Each test builds only the objects it needs, runs simulated time and compares positions
 * or whether an object still exists. Cases looped within one test call SetUp again to start from a
 * fresh world. Where an object is expected to vanish, it is held through a Ref, which turns false
 * on destruction where a plain pointer would dangle.
 */
#include "GameFixture.h"
#include "engine/physics/Contact.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/hazards/LaserController.h"
#include "game/hazards/MeteorDestroyer.h"
#include "game/hazards/MeteorSpawner.h"
#include "game/hazards/MissileMover.h"
#include "game/hazards/TimeToLive.h"

namespace {

using engine::GameObject;
using game::LaserController;

class HazardsTest : public testing_support::GameFixture {};

// The distance travelled, clock times speed, is folded into the range. At 3 s it is 6, which is 2
// past the top of a range of 4, so the beam is back at 4. At 6 s it is 12, one full cycle of 8
// plus 4, which is the upper bound again.
TEST(LaserSweep, ATriangleWaveFromLowToHighAndBack) {
    struct Case {
        double clock;
        float expected;
    };
    // lo 2, hi 6: L = 4, speed 2, so T = L at 2 s and 2L at 4 s.
    for (Case k :
         {Case{0.0, 2.0f}, Case{1.0, 4.0f}, Case{2.0, 6.0f}, Case{3.0, 4.0f}, Case{4.0, 2.0f}, Case{6.0, 6.0f}}) {
        SCOPED_TRACE(k.clock);
        EXPECT_FLOAT_EQ(LaserController::Sweep(k.clock, 2.0f, 2.0f, 6.0f), k.expected);
    }
    EXPECT_FLOAT_EQ(LaserController::Sweep(100.0, 0.0f, 2.0f, 6.0f), 2.0f);  // speed 0 stays at the lower bound
    EXPECT_FLOAT_EQ(LaserController::Sweep(3.0, 2.0f, 5.0f, 5.0f), 5.0f);    // equal bounds: no division by zero
}

TEST_F(HazardsTest, TheFlagsChooseTheBeam) {
    struct Case {
        bool x, y;
        glm::vec3 p0, p1;
    };
    // At a clock of 0 the moving coordinate sits at its lower bound.
    const glm::vec3 d0(7, 8, 3), d1(9, 10, -4);
    // A sweep in Y spans the full x range, from 5 to -5, at the lowest y of -1; a sweep in X spans
    // the full y range, from 4 to -1, at the lowest x of -5. With both flags set, the Y sweep
    // wins.
    for (Case k : {Case{true, true, {5, -1, 3}, {-5, -1, -4}},   // both: the horizontal beam of moveInY
                   Case{true, false, {-5, 4, 3}, {-5, -1, -4}},  // a vertical beam along X
                   Case{false, true, {5, -1, 3}, {-5, -1, -4}}, Case{false, false, d0, d1}}) {  // neither: as drawn
        SCOPED_TRACE(std::to_string(k.x) + std::to_string(k.y));
        SetUp();
        LaserController* laser = nullptr;
        engine::LineRenderer* line = nullptr;
        world->Build([&] {
            GameObject& o = Object("Laser");
            line = &o.AddComponent<engine::LineRenderer>();
            line->SetPositions({d0, d1});
            laser = &o.AddComponent<LaserController>();
            laser->minXAmplitude = -5;
            laser->maxXAmplitude = 5;
            laser->minYAmplitude = -1;
            laser->maxYAmplitude = 4;
            laser->moveInX = k.x;
            laser->moveInY = k.y;
        });
        // The step still runs the controller, but at a time scale of 0 no time passes, so the
        // moving coordinate is exactly its lower bound and can be compared without a tolerance.
        world->SetTimeScale(0.0f);  // the clock stays at 0
        world->Step(0.02f);
        EXPECT_EQ(line->GetPosition(0), k.p0);
        EXPECT_EQ(line->GetPosition(1), k.p1);
    }
}

TEST_F(HazardsTest, AMissileWithoutATargetNeitherMovesNorTurns) {
    // No player, so no target on the first frame.
    game::MissileMover* missile = nullptr;
    world->Build([&] { missile = &Object("Missile").AddComponent<game::MissileMover>(); });
    missile->transform().SetPosition({1, 2, 3});
    Frames(30, 0.02f);
    EXPECT_EQ(missile->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(missile->transform().rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(missile->direction(), glm::vec3(0.0f));
}

TEST_F(HazardsTest, AMissileFliesAtItsTargetAndStopsWhereItCoincides) {
    StartGame();
    // Kinematic, so gravity and joints cannot move the target away from the position read on the
    // next line.
    Body().MainJoint->isKinematic = true;
    const glm::vec3 target = Body().MainJoint->transform().position();
    game::MissileMover* missile = nullptr;
    world->Build([&] {
        GameObject& o = Object("Missile");
        o.transform().SetPosition(target + glm::vec3(0, 0, 10));
        missile = &o.AddComponent<game::MissileMover>();
    });
    Steps(1);
    EXPECT_NEAR(glm::length(missile->direction() - glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    Steps(50);  // 1 s at 5 units per second
    // Fifty steps cover 5 of the 10 units. The tolerance of 0.15 leaves room for the 0.1 units
    // that the earlier single step may have added.
    EXPECT_NEAR(missile->transform().position().z - target.z, 5.0f, 0.15f);
    EXPECT_NEAR(glm::length(missile->transform().forward() - glm::vec3(0, 0, -1)), 0.0f, 1e-4f);

    // Right on the target at a recomputation: no direction, so it stays until the next one.
    missile->speed = 0.0f;
    // The speed is 0 so that the missile stays exactly on the target until its direction is next
    // worked out.
    missile->transform().SetPosition(target);
    // Six steps are enough to include a recomputation; the old direction stays in force until
    // then.
    Steps(6);
    ASSERT_EQ(missile->direction(), glm::vec3(0.0f));
    // With its speed back, only the zero direction can hold the missile still. Its rotation must
    // not change either, as a zero vector gives nothing to face.
    missile->speed = 5.0f;
    const glm::quat facing = missile->transform().rotation();
    Steps(1);
    EXPECT_EQ(missile->transform().position(), target);
    EXPECT_EQ(missile->transform().rotation(), facing);
}

class SpawnerTest : public HazardsTest {
protected:
    game::MeteorSpawner& Spawner(glm::vec3 at, int maxActive) {
        // The template carries a collider and nothing else, so the rigid body and the destroyer
        // found on a spawned meteor must have been added by the spawner.
        auto meteor = engine::MakeTemplate(
            "Meteor", [](GameObject& root) { root.AddComponent<engine::SphereCollider>().radius = 0.5f; });
        game::MeteorSpawner* s = nullptr;
        world->Build([&] {
            GameObject& o = Object("Spawner");
            o.transform().SetPosition(at);
            s = &o.AddComponent<game::MeteorSpawner>();
            s->meteor = meteor;
            s->maxActive = maxActive;
        });
        return *s;
    }
};

TEST_F(SpawnerTest, MeteorsFallAtAnAbsoluteXAsRigidBodiesThatRemoveThemselves) {
    // The spawner stands at x 10, outside the range of -4 to 4 where meteors must appear: x does
    // not depend on its position, while z is taken from it. The cap of 50 leaves room for many
    // meteors.
    game::MeteorSpawner& s = Spawner({10, 30, 5}, 50);
    RunFor(20.0, 0.02f);
    const auto& meteors = s.gameObject().children();
    // Keeps the loop below from passing on an empty list.
    ASSERT_GT(meteors.size(), 10u);
    for (GameObject* m : meteors) {
        const glm::vec3 p = m->transform().position();
        EXPECT_GE(p.x, -4.0f);
        EXPECT_LE(p.x, 4.0f);
        EXPECT_FLOAT_EQ(p.z, 5.0f);
        auto* body = m->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->mass, 5.0f);
        EXPECT_EQ(body->drag, 1.0f);
        EXPECT_EQ(body->angularDrag, 0.5f);
        EXPECT_EQ(m->GetComponent<game::MeteorDestroyer>()->destroyDelay, 5.0f);
    }
}

TEST_F(SpawnerTest, TheCapCountsEveryChild) {
    game::MeteorSpawner& s = Spawner({0, 30, 0}, 3);
    // Any child takes up a place under the cap, not just meteors, so with a cap of 3 one
    // decoration leaves room for two.
    Object("Decoration").transform().SetParent(&s.transform());
    RunFor(10.0, 0.02f);
    EXPECT_EQ(s.gameObject().children().size(), 3u);  // the decoration and two meteors
}

TEST_F(HazardsTest, AMeteorGoesAfterAHitUnlessWhatItHitIsOnLayerSix) {
    struct Case {
        int layer;
        bool removed;
    };
    for (Case k : {Case{6, false}, Case{0, true}}) {
        SCOPED_TRACE(k.layer);
        SetUp();
        GameObject& meteor = Object("Meteor");
        auto& destroyer = meteor.AddComponent<game::MeteorDestroyer>();
        destroyer.destroyDelay = 1.0f;
        engine::Ref<GameObject> ref(&meteor);
        engine::Collision hit;
        hit.layer = k.layer;
        // The handler is called directly with a collision that has only its layer filled in, so
        // the outcome depends on that alone.
        destroyer.OnCollisionEnter(hit);
        RunFor(0.9, 0.02f);
        EXPECT_TRUE(ref);
        // The checks at 0.9 s and 1.1 s bracket the delay of 1 s: the meteor must neither go early
        // nor, when it is due to go, linger.
        RunFor(0.2, 0.02f);
        EXPECT_EQ(!ref, k.removed);
    }
}

TEST_F(HazardsTest, TimeToLiveRemovesItsObjectOneSecondAfterItsFirstFrame) {
    engine::Ref<GameObject> o(&Object("Burst"));
    o->AddComponent<game::TimeToLive>();
    // Still there after 49 steps. The next three bring the total to 1.04 s, which leaves room for
    // the first frame, from which the second is counted.
    RunFor(0.98, 0.02f);
    EXPECT_TRUE(o);
    RunFor(0.06, 0.02f);
    EXPECT_FALSE(o);
}

}  // namespace
