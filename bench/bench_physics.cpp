// The game's body through our physics layer against raw Bullet building the same world.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/BodyRig.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using testing_support::BodyRig;
constexpr float kStep = 0.02f;
constexpr int kWarmUp = 25;

// High enough that the hanging chain never reaches the ground: the cost is the body's, untangled.
float Height(int segments) { return BodyRig::kSpacing * static_cast<float>(segments) + 10.0f; }

// The game's thresholds hold a body of a few hundred segments; a 1000-segment body weighs 500 kg
// and tears off at its first joints. The runs here measure the whole body, so its thresholds stay
// finite (the checks run) but above what it carries.
void HoldEverything(BodyRig& rig) {
    for (auto& j : rig.chain) j->breakForce = j->breakTorque = 1e6f;
}

void AddGround(engine::World& world) {
    auto& ground = world.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().size = {100, 1, 100};
}

// ---------------------------------------------------------------- raw Bullet

float BulletDamping(float drag) { return 1.0f - std::pow(1.0f - drag * kStep, 1.0f / kStep); }

struct RawWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
    std::vector<std::unique_ptr<btJointFeedback>> feedback;

    RawWorld() { world.setGravity(btVector3(0, -9.81f, 0)); }
    ~RawWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    btRigidBody* Body(btCollisionShape* shape, float mass, const btTransform& at, bool kinematic = false) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0 && !kinematic) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape, inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(at);
        body->setInterpolationWorldTransform(at);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setDamping(0, BulletDamping(0.05f));
        if (kinematic)
            body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
    btCollisionShape* Capsule(float radius, float height) {
        shapes.push_back(std::make_unique<btCapsuleShapeZ>(radius, height - 2 * radius));
        return shapes.back().get();
    }
    btGeneric6DofSpring2Constraint* Joint(btRigidBody& own, btRigidBody& other, btVector3 anchor) {
        btTransform ownT = own.getWorldTransform(), otherT = other.getWorldTransform();
        btTransform frameA(btQuaternion::getIdentity(), anchor);
        btVector3 anchorWorld = ownT * anchor;
        btTransform frameB(otherT.getRotation().inverse() * ownT.getRotation(), otherT.inverse() * anchorWorld);
        auto j = std::make_unique<btGeneric6DofSpring2Constraint>(own, other, frameA, frameB, RO_XYZ);
        feedback.push_back(std::make_unique<btJointFeedback>());
        j->setJointFeedback(feedback.back().get());
        for (int i = 0; i < 6; ++i) j->setLimit(i, 0, 0);
        joints.push_back(std::move(j));
        return joints.back().get();
    }

    void Build(int segments) {
        float top = Height(segments);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50)));
        Body(shapes.back().get(), 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        btRigidBody* spine = Body(Capsule(BodyRig::kSpineRadius, BodyRig::kSpineHeight), BodyRig::kSpineMass,
                                  btTransform(btQuaternion::getIdentity(), btVector3(0, top, 0)));
        btRigidBody* jetpack =
            Body(Capsule(BodyRig::kJetpackRadius, BodyRig::kJetpackHeight), BodyRig::kJetpackMass,
                 btTransform(btQuaternion::getIdentity(), btVector3(0, top + BodyRig::kJetpackAbove, 0)), true);
        world.addConstraint(Joint(*jetpack, *spine, btVector3(0, 0, 0)), true);
        btQuaternion turn(btVector3(1, 0, 0), -SIMD_HALF_PI);
        btRigidBody* previous = spine;
        for (int i = 1; i <= segments + 1; ++i) {
            bool tail = i == segments + 1;
            btRigidBody* part = Body(Capsule(BodyRig::kSegmentRadius, BodyRig::kSegmentHeight),
                                     tail ? BodyRig::kTailMass : BodyRig::kSegmentMass,
                                     btTransform(turn, btVector3(0, top - BodyRig::kSpacing * i, 0)));
            auto* j = Joint(*part, *previous, btVector3(0, 0, BodyRig::kSpacing * 0.5f));
            j->setLimit(3, -SIMD_RADS_PER_DEG * BodyRig::kTwistLimit, SIMD_RADS_PER_DEG * BodyRig::kTwistLimit);
            for (int a = 4; a < 6; ++a)
                j->setLimit(a, -SIMD_RADS_PER_DEG * BodyRig::kSwingLimit, SIMD_RADS_PER_DEG * BodyRig::kSwingLimit);
            for (int a = 3; a < 6; ++a) {
                j->enableSpring(a, true);
                j->setStiffness(a, BodyRig::kSpring, false);
                j->setDamping(a, BodyRig::kDamper, false);
                j->setEquilibriumPoint(a, 0);
            }
            world.addConstraint(j, true);
            previous = part;
        }
    }
};

void BM_BodyRawBullet(benchmark::State& state) {
    RawWorld raw;
    raw.Build(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmUp; ++i) raw.world.stepSimulation(kStep, 0, kStep);
    for (auto _ : state) raw.world.stepSimulation(kStep, 0, kStep);
}

// ---------------------------------------------------------------- our layer

void BM_BodyOurs(benchmark::State& state) {
    engine::World world;
    AddGround(world);
    int segments = static_cast<int>(state.range(0));
    BodyRig rig = BodyRig::Build(world, segments, {0, Height(segments), 0}, /*hanging=*/true);
    HoldEverything(rig);
    rig.jetpack->isKinematic = true;
    for (int i = 0; i < kWarmUp; ++i) world.Step(kStep);
    for (auto _ : state) world.Step(kStep);
    state.counters["intact_joints"] = rig.Intact();
}

// 40 s of flight (forward to 3 m/s and weaving) with the chain hanging from the jetpack.
void BM_FlightGap(benchmark::State& state) {
    int segments = static_cast<int>(state.range(0));
    float widest = 0.0f, last = 0.0f;
    int intact = 0;
    for (auto _ : state) {
        engine::World world;
        AddGround(world);
        float top = Height(segments);
        BodyRig rig = BodyRig::Build(world, segments, {0, top, 0}, /*hanging=*/true);
        HoldEverything(rig);
        rig.jetpack->isKinematic = true;
        for (int i = 0; i < static_cast<int>(40.0f / kStep); ++i) {
            float t = static_cast<float>(world.time());
            rig.jetpack->MovePosition(
                {1.5f * (1.0f - std::cos(0.8f * t)), top + BodyRig::kJetpackAbove, 3.0f * (t - 1.0f + std::exp(-t))});
            world.Step(kStep);
            widest = std::max(widest, rig.LargestGap());
        }
        last = rig.LargestGap();
        intact = rig.Intact();
    }
    state.counters["gap_at_40s_mm"] = last * 1000.0f;
    state.counters["widest_gap_mm"] = widest * 1000.0f;
    state.counters["intact_joints"] = intact;
}

}  // namespace

BENCHMARK(BM_BodyOurs)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BodyRawBullet)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlightGap)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
