/*
 * Builds a jointed body of capsules inside a World and measures how well its joints hold, for use
 * by physics tests. Build creates the parts from the spine outwards and hands each new joint to
 * Segment together with the part before it, while the rotation and position helpers work out the
 * starting placement from their arguments alone. The rig keeps raw pointers to objects created by
 * the World, so it must not outlive them. After stepping the world, tests read the joints through
 * the measuring methods, which pass over references that have become empty.
 */
#pragma once
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

#include <glm/gtc/constants.hpp>

#include <string>
#include <vector>

namespace testing_support {

// The player's body as the game builds it: a jetpack on a fixed joint to the spine, and behind
// the spine a chain of capsule segments on spring joints, ending in a tail piece. The chain runs
// from the spine along -Z, or straight down when built hanging. Values are those of the game's
// body template.
struct BodyRig {
    static constexpr float kSpacing = 0.8f;
    // A fifth of the jetpack joint's break force, so under equal load a segment joint gives way
    // long before the jetpack comes off.
    static constexpr float kSegmentBreakForce = 4000.0f;
    static constexpr float kSegmentBreakTorque = 1500.0f;
    static constexpr float kSpineMass = 1.5f, kJetpackMass = 2.0f, kSegmentMass = 0.5f, kTailMass = 0.3f;
    static constexpr float kSpineRadius = 0.25f, kSpineHeight = 0.8f;
    static constexpr float kJetpackRadius = 0.3f, kJetpackHeight = 0.6f, kJetpackAbove = 0.55f;
    static constexpr float kSegmentRadius = 0.2f, kSegmentHeight = 0.6f;
    static constexpr float kTwistLimit = 20.0f, kSwingLimit = 45.0f;  // degrees
    static constexpr float kSpring = 60.0f, kDamper = 3.0f, kDriveMaximum = 300.0f;
    static constexpr float kJetpackBreakForce = 20000.0f, kJetpackBreakTorque = 5000.0f;

    engine::Rigidbody* jetpack = nullptr;
    engine::Rigidbody* spine = nullptr;
    engine::Ref<engine::FixedJoint> jetpackJoint;
    // Entry k joins part k + 1 to the part in front of it, so chain[0] hangs on the spine and
    // carries the whole chain. An entry tests false once its joint has broken; the vector itself
    // never shrinks, so indices stay valid.
    std::vector<engine::Ref<engine::ConfigurableJoint>> chain;  // segments, then the tail
    engine::GameObject* root = nullptr;

    static void Segment(engine::ConfigurableJoint& j, engine::Rigidbody& to, bool projection) {
        using engine::ConfigurableJointMotion;
        j.connectedBody = &to;
        // Half the spacing along +Z lies midway to the part in front, 0.4 from this part's centre.
        // This holds for both layouts because SegmentRotation turns +Z towards the spine.
        j.anchor = {0, 0, kSpacing * 0.5f};
        // Locked axes keep the parts from separating, while the angular axes may bend within the
        // limits below: 20 degrees of twist either way about X, 45 of swing about Y and Z.
        j.xMotion = j.yMotion = j.zMotion = ConfigurableJointMotion::Locked;
        j.angularXMotion = j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Limited;
        j.lowAngularXLimit.limit = -kTwistLimit;
        j.highAngularXLimit.limit = kTwistLimit;
        j.angularYLimit.limit = kSwingLimit;
        j.angularZLimit.limit = kSwingLimit;
        j.angularXDrive = j.angularYZDrive = engine::JointDrive{kSpring, kDamper, kDriveMaximum};
        j.breakForce = kSegmentBreakForce;
        j.breakTorque = kSegmentBreakTorque;
        // When false, the projection settings keep the component's defaults, which lets a test see
        // what the solver does by itself.
        if (projection) {
            j.projectionMode = engine::JointProjectionMode::PositionAndRotation;
            j.projectionDistance = 0.01f;
        }
    }

    // Where the parts start, for a spine at `at`: segments point their +Z back towards the spine.
    static glm::quat SegmentRotation(bool hanging) {
        // Minus 90 degrees about X takes -Z to -Y, so the chain runs downwards and each segment's
        // +Z points up.
        return hanging ? glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1, 0, 0)) : glm::quat(1, 0, 0, 0);
    }
    // Code that drives the jetpack must add the same offset to the spine's height: a spine at 200
    // puts the jetpack at 200.55.
    static glm::vec3 JetpackPosition(glm::vec3 at) { return at + glm::vec3(0, kJetpackAbove, 0); }
    // Segment i (1 is next to the spine; segments + 1 is the tail).
    static glm::vec3 SegmentPosition(glm::vec3 at, bool hanging, int i) {
        // For a hanging chain with the spine at height 200, segment 1 starts at 199.2, and the
        // tail behind 200 segments (i = 201) at 39.2.
        glm::vec3 away = SegmentRotation(hanging) * glm::vec3(0, 0, -1);
        return at + away * (kSpacing * static_cast<float>(i));
    }

    // Yields segments + 1 chain joints plus the jetpack's, so 200 segments make 202 joints; with
    // zero segments the tail hangs straight on the spine.
    static BodyRig Build(engine::World& world, int segments, glm::vec3 at, bool hanging, bool projection = true) {
        glm::quat turn = SegmentRotation(hanging);
        BodyRig rig;
        // All parts and joints are made inside one build callback. It captures rig by reference
        // and fills it before the return below.
        world.Build([&] {
            rig.root = &world.CreateObject("player");
            auto part = [&](const std::string& name, glm::vec3 p, float mass, float radius, float height,
                            glm::quat q = glm::quat(1, 0, 0, 0)) {
                auto& o = world.CreateObject(name, rig.root);
                o.transform().SetPositionAndRotation(p, q);
                auto& c = o.AddComponent<engine::CapsuleCollider>();
                c.radius = radius;
                c.height = height;
                c.direction = 2;
                auto& rb = o.AddComponent<engine::Rigidbody>();
                rb.mass = mass;
                return &rb;
            };
            rig.spine = part("spine", at, kSpineMass, kSpineRadius, kSpineHeight);
            rig.spine->gameObject().SetTag("Player_Spine");
            rig.jetpack = part("jetpack", JetpackPosition(at), kJetpackMass, kJetpackRadius, kJetpackHeight);
            rig.jetpackJoint = &rig.jetpack->gameObject().AddComponent<engine::FixedJoint>();
            engine::FixedJoint& jj = *rig.jetpackJoint;
            jj.connectedBody = rig.spine;
            jj.breakForce = kJetpackBreakForce;
            jj.breakTorque = kJetpackBreakTorque;
            if (projection) {
                jj.projectionMode = engine::JointProjectionMode::PositionAndRotation;
                jj.projectionDistance = 0.01f;
                jj.projectionAngle = 2.0f;
            }
            // Each joint sits on the new part and connects to the one before, so previous must
            // move on only after Segment has used it.
            engine::Rigidbody* previous = rig.spine;
            for (int i = 1; i <= segments + 1; ++i) {
                bool tail = i == segments + 1;
                auto* rb = part(tail ? "tail" : "segment" + std::to_string(i), SegmentPosition(at, hanging, i),
                                tail ? kTailMass : kSegmentMass, kSegmentRadius, kSegmentHeight, turn);
                rb->gameObject().SetTag("Player");
                auto& j = rb->gameObject().AddComponent<engine::ConfigurableJoint>();
                Segment(j, *previous, projection);
                rig.chain.emplace_back(&j);
                previous = rb;
            }
        });
        return rig;
    }

    // A broken joint no longer counts, so a torn chain can still report a small gap; check Intact
    // as well. With no joints left the result is 0.
    float LargestGap() const {
        float gap = jetpackJoint ? jetpackJoint->currentGap() : 0.0f;
        for (auto& j : chain)
            if (j) gap = std::max(gap, j->currentGap());
        return gap;
    }
    int Intact() const {
        int n = jetpackJoint ? 1 : 0;
        for (auto& j : chain) n += j ? 1 : 0;
        return n;
    }
    // Covers the chain alone; the jetpack's joint, which carries different loads and limits, is
    // left out here and in LargestTorque.
    float LargestForce() const {
        float f = 0.0f;
        for (auto& j : chain)
            if (j) f = std::max(f, glm::length(j->currentForce()));
        return f;
    }
    float LargestTorque() const {
        float t = 0.0f;
        for (auto& j : chain)
            if (j) t = std::max(t, glm::length(j->currentTorque()));
        return t;
    }
};

}  // namespace testing_support
