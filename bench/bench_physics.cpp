// The game's body through our physics layer against raw Bullet building the same world.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HookedWorld.h"
#include "engine/physics/JointProjection.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/BodyRig.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace {

using testing_support::BodyRig;
constexpr float kStep = 0.02f;
constexpr int kWarmUp = 25;

// High enough that the hanging chain never reaches the ground: the cost is the body's, untangled.
float Height(int segments) { return BodyRig::kSpacing * static_cast<float>(segments) + 10.0f; }

// The game's thresholds hold a body of a few hundred segments; a 1000-segment body weighs 500 kg
// and tears off at its first joints, a 5000-segment one off the jetpack. The runs here measure the
// whole body, so its thresholds stay finite (the checks run) but above what it carries.
void HoldEverything(BodyRig& rig) {
    rig.jetpackJoint->breakForce = rig.jetpackJoint->breakTorque = 1e7f;
    for (auto& j : rig.chain) j->breakForce = j->breakTorque = 1e7f;
}

void AddGround(engine::World& world) {
    auto& ground = world.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().size = {100, 1, 100};
}

// ---------------------------------------------------------------- raw Bullet, built as our layer builds it

// The same world as our layer makes of BodyRig, in raw Bullet: the same shapes, masses, damping,
// creation order, joint rows (nine per joint: three locked linear, three limited angular, no
// Bullet springs), the same capped implicit drives, no linear error correction on projected joints,
// and the same two projections (velocities before the integration and after the step, positions
// root outwards), started from the rig's placements with frames worked out as our layer works them
// out, so the two worlds step through the same states bit for bit (BM_SameState checks it). What
// our layer does beyond this (scene sync, break checks, write-back, contact notices) is what the
// ratio of the two measures.
btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

float DampingFor(float drag) {
    if (drag <= 0.0f) return 0.0f;
    return 1.0f - std::pow(1.0f - drag * kStep, 1.0f / kStep);
}

struct RawWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    engine::HookedWorld world{&dispatcher, &broadphase, &solver, &configuration, [this] { ProjectVelocities(); }};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCollisionObject> ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // spine, jetpack, segments, tail
    struct Link {
        std::unique_ptr<engine::DriveConstraint> constraint;
        uint8_t lockedAxes;
        float distance, angle;
    };
    std::vector<Link> links;  // jetpack to spine, then down the chain
    engine::ChainProjection chain;
    std::vector<btJointFeedback> feedback;
    btRigidBody* jetpack = nullptr;

    RawWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 10;
    }
    ~RawWorld() {
        for (auto& l : links) world.removeConstraint(l.constraint.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(ground.get());
    }

    // Each body's placement as the scene holds it: the rig's parts are children of an unmoved root.
    struct Placement {
        glm::vec3 position;
        glm::quat rotation;
    };
    std::vector<Placement> placements;  // by body

    btRigidBody* Body(float radius, float height, float mass, glm::vec3 position, glm::quat rotation = {1, 0, 0, 0},
                      bool kinematic = false) {
        shapes.push_back(std::make_unique<btCapsuleShapeZ>(radius, height - 2 * radius));
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get());
        auto body = std::make_unique<btRigidBody>(info);
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setActivationState(DISABLE_DEACTIVATION);
        int flags =
            body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kinematic) {
            body->setMassProps(0, btVector3(0, 0, 0));
            body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            btVector3 inertia;
            body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            body->setCollisionFlags(flags);
            body->setMassProps(mass, inertia);
        }
        body->updateInertiaTensor();
        body->setGravity(btVector3(0, -9.81f, 0));
        const glm::quat root(1, 0, 0, 0);
        Placement p{position, root * glm::normalize(glm::inverse(root) * rotation)};
        btTransform at(ToBt(p.rotation), ToBt(p.position));
        body->setCenterOfMassTransform(at);
        body->setInterpolationWorldTransform(at);
        body->setDamping(DampingFor(0.0f), DampingFor(0.05f));
        bodies.push_back(std::move(body));
        placements.push_back(p);
        return bodies.back().get();
    }

    // Body `own` hangs on body `other` at `anchor` (own's frame); the rest rotation is the one they
    // have now. The frames come from the scene placements in the same arithmetic as our layer's, so
    // both worlds start from the same bits.
    void Joint(size_t own, size_t other, glm::vec3 anchor, const engine::JointLayout& layout, float distance,
               float angle, const engine::JointDrive* drive) {
        const Placement &o = placements[own], &c = placements[other];
        glm::vec3 anchorWorld = o.rotation * anchor + o.position;
        glm::vec3 connectedAnchor = glm::inverse(c.rotation) * (anchorWorld - c.position);
        glm::quat rest = glm::normalize(glm::inverse(c.rotation) * o.rotation);
        btTransform frameA(btQuaternion::getIdentity(), ToBt(anchor));
        btTransform frameB(ToBt(rest), ToBt(connectedAnchor));
        auto constraint = std::make_unique<engine::DriveConstraint>(*bodies[own], *bodies[other], frameA, frameB);
        for (int i = 0; i < 6; ++i) {
            size_t k = static_cast<size_t>(i);
            bool locked = layout.motion[k] == engine::ConfigurableJointMotion::Locked;
            constraint->setLimit(i, locked ? 0.0f : layout.low[k], locked ? 0.0f : layout.high[k]);
        }
        for (int axis = 0; axis < 3; ++axis) constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0, axis);
        for (int i = 0; i < 3; ++i)
            if (drive) constraint->SetDrive(i, drive->positionSpring, drive->positionDamper, drive->maximumForce);
        links.push_back({std::move(constraint), engine::LockedAxes(layout), distance, angle});
    }

    void Build(int segments) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50)));
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(shapes.back().get());
        ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground->setActivationState(DISABLE_DEACTIVATION);
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(ground.get(), 1, -1);

        // The rig's own start placements, to the last bit: a chain hanging exactly plumb stays
        // exactly plumb, which a long chain started as the rig starts it does not.
        const glm::vec3 at(0, Height(segments), 0);
        Body(BodyRig::kSpineRadius, BodyRig::kSpineHeight, BodyRig::kSpineMass, at);
        jetpack = Body(BodyRig::kJetpackRadius, BodyRig::kJetpackHeight, BodyRig::kJetpackMass,
                       BodyRig::JetpackPosition(at), {1, 0, 0, 0}, true);
        engine::JointLayout fixed;
        fixed.motion.fill(engine::ConfigurableJointMotion::Locked);
        Joint(1, 0, glm::vec3(0), fixed, 0.01f, 2.0f, nullptr);

        engine::JointLayout segment;
        float twist = glm::radians(BodyRig::kTwistLimit), swing = glm::radians(BodyRig::kSwingLimit);
        for (int i = 0; i < 3; ++i) segment.motion[static_cast<size_t>(i)] = engine::ConfigurableJointMotion::Locked;
        for (int i = 3; i < 6; ++i) segment.motion[static_cast<size_t>(i)] = engine::ConfigurableJointMotion::Limited;
        segment.low = {0, 0, 0, -twist, -swing, -swing};
        segment.high = {0, 0, 0, twist, swing, swing};
        const engine::JointDrive drive{BodyRig::kSpring, BodyRig::kDamper, BodyRig::kDriveMaximum};
        const glm::quat turn = BodyRig::SegmentRotation(/*hanging=*/true);
        for (int i = 1; i <= segments + 1; ++i) {
            bool tail = i == segments + 1;
            Body(BodyRig::kSegmentRadius, BodyRig::kSegmentHeight, tail ? BodyRig::kTailMass : BodyRig::kSegmentMass,
                 BodyRig::SegmentPosition(at, /*hanging=*/true, i), turn);
            size_t part = bodies.size() - 1, previous = i == 1 ? 0 : part - 1;
            Joint(part, previous, glm::vec3(0, 0, BodyRig::kSpacing * 0.5f), segment, 0.01f, 180.0f, &drive);
        }
        for (auto& b : bodies) world.addRigidBody(b.get());
        feedback.resize(links.size());
        std::vector<engine::ChainJoint> joints;
        for (size_t i = 0; i < links.size(); ++i) {
            links[i].constraint->setJointFeedback(&feedback[i]);
            world.addConstraint(links[i].constraint.get(), true);
            joints.push_back({links[i].constraint.get(), i > 0, true, nullptr});  // from the jetpack down
        }
        chain = engine::ChainProjection(joints);
    }

    void ProjectVelocities() { chain.ProjectVelocities(); }

    void Step() {
        for (auto& l : links)
            if (l.constraint->hasDrives()) l.constraint->ApplyDrives(kStep);
        world.stepSimulation(kStep, 0, kStep);
        for (size_t i = 0; i < links.size(); ++i)
            engine::ProjectJointPosition(*links[i].constraint, i > 0, links[i].lockedAxes, links[i].distance,
                                         links[i].angle);
        ProjectVelocities();
    }

    void MoveJetpack(btVector3 to) {
        jetpack->setCenterOfMassTransform(btTransform(jetpack->getCenterOfMassTransform().getRotation(), to));
    }

    float LargestGap() const {
        float gap = 0.0f;
        for (auto& l : links) {
            const engine::DriveConstraint& c = *l.constraint;
            btTransform a = c.getRigidBodyA().getCenterOfMassTransform() * c.getFrameOffsetA();
            btTransform b = c.getRigidBodyB().getCenterOfMassTransform() * c.getFrameOffsetB();
            gap = std::max(gap, (b.getOrigin() - a.getOrigin()).length());
        }
        return gap;
    }
};

// Where a flying run takes the jetpack: forward up to 3 m/s and a slow sideways weave.
btVector3 Flight(float t, float height) {
    return {1.5f * (1.0f - std::cos(0.8f * t)), height, 3.0f * (t - 1.0f + std::exp(-t))};
}

// ---------------------------------------------------------------- the two, side by side

// Our layer's world of the same body.
struct OurWorld {
    engine::World world;
    BodyRig rig;
    explicit OurWorld(int segments) {
        AddGround(world);
        rig = BodyRig::Build(world, segments, {0, Height(segments), 0}, /*hanging=*/true);
        HoldEverything(rig);
        rig.jetpack->isKinematic = true;
    }
};

float JetpackHeight(int segments) { return Height(segments) + BodyRig::kJetpackAbove; }

// One step of each: hanging still from the jetpack, or flying with it.
void StepOurs(OurWorld& w, int segments, bool flying) {
    if (flying) {
        btVector3 at = Flight(static_cast<float>(w.world.time()), JetpackHeight(segments));
        w.rig.jetpack->MovePosition({at.x(), at.y(), at.z()});
    }
    w.world.Step(kStep);
}
void StepRaw(RawWorld& w, int segments, bool flying, int step) {
    if (flying) w.MoveJetpack(Flight(kStep * static_cast<float>(step), JetpackHeight(segments)));
    w.Step();
}
// The timed loops, apart from the warm-up (our first step also builds the world). Never inlined,
// so an instruction count can be limited to them:
// valgrind --tool=callgrind --toggle-collect='*TimedOurs*' bench_physics --benchmark_filter=...
[[gnu::noinline]] void TimedOurs(benchmark::State& state, OurWorld& w, int segments, bool flying) {
    for (auto _ : state) StepOurs(w, segments, flying);
}
[[gnu::noinline]] void TimedRaw(benchmark::State& state, RawWorld& w, int segments, bool flying, int step) {
    for (auto _ : state) StepRaw(w, segments, flying, step++);
}

// Both timed runs take the same number of steps, so the two worlds go through the same states
// (a long chain folds onto itself after a while, and then costs more per step).
int64_t TimedSteps(int segments) { return std::max<int64_t>(20, 200000 / (segments + 10)); }

void BM_BodyOurs(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    const bool flying = state.range(1) != 0;
    OurWorld w(segments);
    for (int i = 0; i < kWarmUp; ++i) StepOurs(w, segments, flying);
    TimedOurs(state, w, segments, flying);
    state.counters["intact_joints"] = w.rig.Intact();
    state.counters["manifolds"] = w.world.System<engine::PhysicsWorld>().counts().manifolds;
}

void BM_BodyRawBullet(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    const bool flying = state.range(1) != 0;
    RawWorld raw;
    raw.Build(segments);
    int step = 0;
    for (int i = 0; i < kWarmUp; ++i) StepRaw(raw, segments, flying, step++);
    TimedRaw(state, raw, segments, flying, step);
    state.counters["manifolds"] = raw.dispatcher.getNumManifolds();
}

// Both worlds 10 s from the same start must end in the same state, or the baseline is not doing
// our work: the same contact manifolds, the same widest joint gap and every body in the same place
// (today to the last bit; the tolerance leaves room for a compiler that rounds the setup apart).
void BM_SameState(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    const bool flying = state.range(1) != 0;
    constexpr float kTolerance = 1e-4f;  // metres
    float farthest = 0.0f, oursGap = 0.0f, rawGap = 0.0f;
    int oursManifolds = 0, rawManifolds = 0;
    for (auto _ : state) {
        OurWorld ours(segments);
        RawWorld raw;
        raw.Build(segments);
        for (int i = 0; i < static_cast<int>(10.0f / kStep); ++i) {
            StepOurs(ours, segments, flying);
            StepRaw(raw, segments, flying, i);
        }
        // Raw bodies: spine, jetpack, then the chain in order.
        std::vector<glm::vec3> at = {ours.rig.spine->worldCenterOfMass(), ours.rig.jetpack->worldCenterOfMass()};
        for (auto& j : ours.rig.chain) at.push_back(j->GetComponent<engine::Rigidbody>()->worldCenterOfMass());
        farthest = 0.0f;
        for (size_t i = 0; i < at.size(); ++i) {
            const btVector3& r = raw.bodies[i]->getCenterOfMassPosition();
            farthest = std::max(farthest, glm::distance(at[i], glm::vec3(r.x(), r.y(), r.z())));
        }
        oursGap = ours.rig.LargestGap();
        rawGap = raw.LargestGap();
        oursManifolds = ours.world.System<engine::PhysicsWorld>().counts().manifolds;
        rawManifolds = raw.dispatcher.getNumManifolds();
    }
    state.counters["farthest_apart_mm"] = farthest * 1000.0f;
    state.counters["ours_gap_mm"] = oursGap * 1000.0f;
    state.counters["raw_gap_mm"] = rawGap * 1000.0f;
    state.counters["ours_manifolds"] = oursManifolds;
    state.counters["raw_manifolds"] = rawManifolds;
    if (oursManifolds != rawManifolds || farthest > kTolerance || std::abs(oursGap - rawGap) > kTolerance)
        state.SkipWithError("the raw world ended in another state than ours: the baseline does other work");
}

// 40 s of flight with the chain hanging from the jetpack: how far its joints open.
void BM_FlightGap(benchmark::State& state) {
    int segments = static_cast<int>(state.range(0));
    float widest = 0.0f, last = 0.0f;
    int intact = 0;
    for (auto _ : state) {
        OurWorld w(segments);
        for (int i = 0; i < static_cast<int>(40.0f / kStep); ++i) {
            StepOurs(w, segments, true);
            widest = std::max(widest, w.rig.LargestGap());
        }
        last = w.rig.LargestGap();
        intact = w.rig.Intact();
    }
    state.counters["gap_at_40s_mm"] = last * 1000.0f;
    state.counters["widest_gap_mm"] = widest * 1000.0f;
    state.counters["intact_joints"] = intact;
}

}  // namespace

// The body runs, registered one by one: the number of steps is per benchmark, not per argument.
// Second argument: 0 hanging still from the jetpack, 1 flying with it.
[[maybe_unused]] const bool kBodyRuns = [] {
    for (auto [name, run] : {std::pair{"BM_BodyOurs", &BM_BodyOurs}, std::pair{"BM_BodyRawBullet", &BM_BodyRawBullet}})
        for (int segments : {10, 50, 200, 1000, 5000})
            for (int flying : {0, 1})
                benchmark::RegisterBenchmark(name, run)
                    ->Args({segments, flying})
                    ->Iterations(TimedSteps(segments))
                    ->Unit(benchmark::kMicrosecond);
    return true;
}();
BENCHMARK(BM_SameState)->ArgsProduct({{10, 50, 200, 1000, 5000}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlightGap)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
