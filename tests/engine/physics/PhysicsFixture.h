/*
 * Gives physics tests short ways to build a ground, balls and boxes and to advance time by whole
 * steps. The builders create an object, place it and size its collider; the ball and box builders
 * then add a Rigidbody and return it, so a test reaches the object and its collider through the
 * body.
 */
#pragma once
#include "WorldFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace testing_support {

// A world with helpers to build the usual physics objects; steps run at the fixed step, so
// each Frames(1) is exactly one physics step.
class PhysicsFixture : public WorldFixture {
protected:
    static constexpr float kStep = 0.02f;

    void Steps(int n) { Frames(n, kStep); }
    engine::PhysicsWorld& physics() { return world->System<engine::PhysicsWorld>(); }

    engine::GameObject& Ground(float top = 0.0f) {
        auto& g = Object("ground");
        g.SetTag("Ground");
        // The box is 1 m thick, so its centre goes half a metre below the wanted surface: top = 0
        // puts the centre at -0.5.
        g.transform().SetPosition({0, top - 0.5f, 0});
        g.AddComponent<engine::BoxCollider>().size = {100, 1, 100};
        return g;
    }
    engine::Rigidbody& Ball(glm::vec3 at, float radius = 0.5f, const std::string& name = "ball") {
        auto& o = Object(name);
        o.transform().SetPosition(at);
        o.AddComponent<engine::SphereCollider>().radius = radius;
        return o.AddComponent<engine::Rigidbody>();
    }
    engine::Rigidbody& Box(glm::vec3 at, glm::vec3 size = glm::vec3(1.0f), const std::string& name = "box") {
        auto& o = Object(name);
        o.transform().SetPosition(at);
        o.AddComponent<engine::BoxCollider>().size = size;
        return o.AddComponent<engine::Rigidbody>();
    }
};

}  // namespace testing_support
