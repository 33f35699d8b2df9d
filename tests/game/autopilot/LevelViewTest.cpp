#include "WorldFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/autopilot/LevelView.h"
#include "game/level/LevelRole.h"

#include <functional>
#include <glm/geometric.hpp>
#include <optional>

using game::LevelRole;
using game::LevelView;
using Motion = LevelRole::Motion;

namespace {

// A level built by hand from objects that carry roles and nothing else that the view could
// know: what the view makes of them must come from the roles, the colliders and the motion.
class LevelViewRoles : public testing_support::WorldFixture {
protected:
    struct Role {
        LevelRole::Kind kind = LevelRole::Kind::Hazard;
        Motion motion = Motion::Still;
    };
    engine::GameObject& Solid(const std::string& name, glm::vec3 at, std::optional<Role> role = std::nullopt) {
        engine::GameObject& o = world->CreateObject(name, level);
        o.transform().SetPosition(at);
        o.AddComponent<engine::BoxCollider>().size = {1, 1, 1};
        if (role) {
            auto& r = o.AddComponent<LevelRole>();
            r.kind = role->kind;
            r.motion = role->motion;
        }
        return o;
    }
    static Role Hazard(Motion motion) { return {LevelRole::Kind::Hazard, motion}; }
    // The view after two looks a frame apart, with `move` applied to the moving objects between.
    void LookTwice(const std::function<void()>& move) {
        view.Reset(level);
        view.Update(kFrame);
        move();
        view.Update(kFrame);
    }
    static constexpr float kFrame = 0.02f;
    engine::GameObject* level = nullptr;
    LevelView view;
};

TEST_F(LevelViewRoles, HazardsMoveAsTheirRolesSayAndAnythingElseSolidStandsStill) {
    level = &Object("Level");
    const Role flies = Hazard(Motion::Flies), homes = Hazard(Motion::Homes), sweeps = Hazard(Motion::Sweeps),
               still = Hazard(Motion::Still);
    Solid("Crate", {0, 1, 10});
    Solid("Mine", {2, 1, 10}, still);
    Solid("Ground", {0, -0.5f, 0}).SetTag("Ground");
    engine::GameObject& drone = Solid("Drone", {0, 3, 20}, flies);
    engine::GameObject& missile = Solid("Missile", {5, 3, 30}, homes);
    engine::GameObject& beam = Solid("Beam", {0, 1, 40}, sweeps);
    engine::GameObject& trigger = Solid("Trigger", {0, 0, 50}, flies);
    trigger.GetComponent<engine::BoxCollider>()->isTrigger = true;

    LookTwice([&] {
        drone.transform().SetPosition({0, 3, 20.1f});
        missile.transform().SetPosition({5, 3, 29.9f});
        beam.transform().SetPosition({0, 2, 40});
    });

    ASSERT_EQ(view.obstacles().size(), 2u) << "the crate and the mine, not the ground or the trigger";
    ASSERT_EQ(view.movers().size(), 2u);
    const LevelView::Mover& d = view.movers()[0];
    EXPECT_EQ(d.motion, Motion::Flies);
    EXPECT_NEAR(d.velocity.z, 5.0f, 1e-3f);
    EXPECT_NEAR(d.Predict(1.0f, glm::vec3(0.0f)).z, 25.1f, 1e-3f);
    const LevelView::Mover& m = view.movers()[1];
    EXPECT_EQ(m.motion, Motion::Homes);
    // A homing one heads for the body at the speed it is seen to fly, whatever its heading.
    const glm::vec3 chased(5, 3, 0);
    EXPECT_NEAR(glm::length(m.Predict(1.0f, chased) - m.position), 5.0f, 1e-3f);
    EXPECT_NEAR(m.Predict(1.0f, chased).z, 24.9f, 1e-3f);

    ASSERT_EQ(view.lasers().size(), 1u);
    EXPECT_NEAR(view.lasers()[0].swept.min.y, 0.5f, 1e-4f);
    EXPECT_NEAR(view.lasers()[0].swept.max.y, 2.5f, 1e-4f) << "the beam's whole sweep so far";
}

TEST_F(LevelViewRoles, AFallingHazardIsFollowedThroughItsRigidBody) {
    level = &Object("Level");
    const Role falls = Hazard(Motion::Falls);
    engine::GameObject& rock = Solid("Rock", {0, 20, 30}, falls);
    auto& body = rock.AddComponent<engine::Rigidbody>();
    body.drag = 2.0f;
    Frames(1);
    body.SetVelocity({0, -3, 0});
    LookTwice([] {});
    ASSERT_EQ(view.movers().size(), 1u);
    const LevelView::Mover& r = view.movers()[0];
    EXPECT_EQ(r.motion, Motion::Falls);
    EXPECT_NEAR(r.velocity.y, -3.0f, 1e-3f);
    // Soon it falls at the speed its drag lets it: 9.81 / 2 per second.
    const float y2 = r.Predict(2.0f, {}).y, y3 = r.Predict(3.0f, {}).y;
    EXPECT_NEAR(y2 - y3, 9.81f / 2.0f, 0.05f);
    EXPECT_GE(r.Predict(100.0f, {}).y, r.radius) << "it lands, it does not sink";

    // Without a rigid body a falling role has nothing to fall with: it stands where it is.
    level = &Object("Level2");
    Solid("Stone", {0, 20, 30}, falls);
    view.Reset(level);
    EXPECT_EQ(view.movers().size(), 0u);
    EXPECT_EQ(view.obstacles().size(), 1u);
}

// The body a falling hazard is followed through is looked up again once it is gone: a parent's
// body takes over.
TEST_F(LevelViewRoles, AFallingHazardThatLosesItsBodyIsFollowedThroughItsParentsBody) {
    level = &Object("Level");
    engine::GameObject& cart = world->CreateObject("Cart", level);
    cart.AddComponent<engine::BoxCollider>().isTrigger = true;
    auto& cartBody = cart.AddComponent<engine::Rigidbody>();
    cartBody.useGravity = false;
    engine::GameObject& rock = Solid("Rock", {0, 20, 30}, Hazard(Motion::Falls));
    rock.transform().SetParent(&cart.transform());
    auto& rockBody = rock.AddComponent<engine::Rigidbody>();
    rockBody.useGravity = false;
    Frames(1);
    rockBody.SetVelocity({0, -3, 0});
    cartBody.SetVelocity({0, -7, 0});
    LookTwice([] {});
    ASSERT_EQ(view.movers().size(), 1u);
    EXPECT_NEAR(view.movers()[0].velocity.y, -3.0f, 1e-3f);

    world->Destroy(&rockBody);
    view.Update(kFrame);
    ASSERT_EQ(view.movers().size(), 1u);
    EXPECT_NEAR(view.movers()[0].velocity.y, -7.0f, 1e-3f);
}

TEST_F(LevelViewRoles, APickupIsSeenUntilItIsClaimed) {
    level = &Object("Level");
    const Role pickup{LevelRole::Kind::Pickup};
    engine::GameObject& a = Solid("A", {0, 3, 10}, pickup);
    engine::GameObject& b = Solid("B", {0, 3, 20}, pickup);
    a.GetComponent<engine::BoxCollider>()->isTrigger = true;
    b.GetComponent<engine::BoxCollider>()->isTrigger = true;
    view.Reset(level);
    ASSERT_EQ(view.pickups().size(), 2u);
    EXPECT_TRUE(view.obstacles().empty());
    a.GetComponent<LevelRole>()->Claim();
    view.Update(kFrame);
    ASSERT_EQ(view.pickups().size(), 1u);
    EXPECT_EQ(view.pickups()[0].role.get(), b.GetComponent<LevelRole>());
    view.Reset(level);
    EXPECT_EQ(view.pickups().size(), 1u) << "a claimed pickup stays out of a fresh look";
}

// The obstacles in a depth range are exactly those a look at every one finds, in their order.
TEST_F(LevelViewRoles, TheDepthWindowFindsWhatALookAtEveryObstacleFinds) {
    level = &Object("Level");
    for (int i = 0; i < 300; ++i) {
        engine::GameObject& o =
            Solid("Box" + std::to_string(i), {static_cast<float>(i % 7), 1.0f, static_cast<float>((i * 37) % 211)});
        o.transform().SetLocalScale({1.0f, 1.0f, 1.0f + static_cast<float>(i % 5) * 3.0f});
    }
    Solid("Wall", {-12.0f, 5.0f, 100.0f}).transform().SetLocalScale({1.0f, 10.0f, 600.0f});
    view.Reset(level);
    std::vector<const LevelView::Box*> found;
    for (auto [nearZ, farZ] :
         {std::pair{-5.0f, 3.0f}, std::pair{50.0f, 72.0f}, std::pair{100.5f, 100.6f}, std::pair{205.0f, 400.0f}}) {
        view.ObstaclesWithin(nearZ, farZ, found);
        std::vector<const LevelView::Box*> expected;
        for (const LevelView::Box& box : view.obstacles())
            if (box.max.z >= nearZ && box.min.z <= farZ) expected.push_back(&box);
        EXPECT_EQ(found, expected) << nearZ << ".." << farZ;
        EXPECT_FALSE(expected.empty()) << nearZ << ".." << farZ;
    }
}

}  // namespace
