// The chain velocity projection keeps its elimination's factors from call to call while the bodies
// stay put: whatever changes between calls, it must give, to the bit, what a projection set up
// afresh gives.
#include "engine/physics/JointProjection.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Four boxes in a row, the first held by the world, each joined to the next; in raw Bullet, never
// stepped: only the projection moves their velocities.
struct RawChain {
    static constexpr int kBodies = 4;
    btBoxShape shape{btVector3(0.1f, 0.2f, 0.4f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<DriveConstraint>> joints;
    std::vector<btVector3> sums;

    RawChain() : sums(kBodies, btVector3(0, 0, 0)) {
        for (int i = 0; i < kBodies; ++i) {
            btVector3 inertia;
            shape.calculateLocalInertia(1.0f + 0.5f * i, inertia);
            bodies.push_back(std::make_unique<btRigidBody>(1.0f + 0.5f * i, nullptr, &shape, inertia));
            btRigidBody& b = *bodies.back();
            b.setCenterOfMassTransform(
                btTransform(btQuaternion(btVector3(1, 2, 3).normalized(), 0.3f * i), btVector3(0, 0, -0.8f * i)));
            b.setLinearVelocity(btVector3(0.1f * i, -0.3f, 0.2f));
            b.setAngularVelocity(btVector3(0.5f, -0.2f * i, 0.1f));
        }
        // Joint i holds body i on the one before it (the world for the first), at their meeting point.
        const btTransform frame(btQuaternion::getIdentity(), btVector3(0, 0, 0.4f));
        const btTransform onPrevious(btQuaternion::getIdentity(), btVector3(0, 0, -0.4f));
        for (int i = 0; i < kBodies; ++i) {
            btRigidBody& other = i == 0 ? btTypedConstraint::getFixedBody() : *bodies[i - 1];
            joints.push_back(std::make_unique<DriveConstraint>(*bodies[i], other, frame,
                                                               i == 0 ? btTransform::getIdentity() : onPrevious));
        }
    }

    // From the last body towards the world, as our world chains them: each joint's own body is the
    // one it shares with the joint before.
    std::vector<ChainJoint> Chain() {
        std::vector<ChainJoint> chain;
        for (int i = kBodies; i-- > 0;)
            chain.push_back({joints[i].get(), false, true, &sums[static_cast<size_t>(i)]});
        return chain;
    }

    void Nudge() {
        for (auto& b : bodies) b->setLinearVelocity(b->getLinearVelocity() + btVector3(0.05f, 0.1f, -0.02f));
    }
};

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0; }

TEST(ChainProjection, KeptFactorsGiveWhatFreshOnesGive) {
    // Applied to both chains between projections.
    const std::vector<std::pair<const char*, std::function<void(RawChain&)>>> changes = {
        {"nothing", [](RawChain&) {}},
        {"a middle body moves without turning",
         [](RawChain& c) {
             btTransform t = c.bodies[2]->getCenterOfMassTransform();
             t.setOrigin(t.getOrigin() + btVector3(0.01f, 0, 0));
             c.bodies[2]->setCenterOfMassTransform(t);
         }},
        {"the last body turns",
         [](RawChain& c) {
             btTransform t = c.bodies[3]->getCenterOfMassTransform();
             t.setRotation(t.getRotation() * btQuaternion(btVector3(0, 1, 0), 0.2f));
             c.bodies[3]->setCenterOfMassTransform(t);
         }},
        {"nothing again", [](RawChain&) {}},
        {"a body gets heavier",
         [](RawChain& c) {
             btVector3 inertia;
             c.shape.calculateLocalInertia(4.0f, inertia);
             c.bodies[1]->setMassProps(4.0f, inertia);
             c.bodies[1]->updateInertiaTensor();
         }},
        {"a joint's anchor moves",
         [](RawChain& c) {
             c.joints[2]->setFrames(btTransform(btQuaternion::getIdentity(), btVector3(0.02f, 0, 0.4f)),
                                    c.joints[2]->getFrameOffsetB());
         }},
        {"a body stops moving",
         [](RawChain& c) {
             c.bodies[0]->setMassProps(0, btVector3(0, 0, 0));
             c.bodies[0]->updateInertiaTensor();
         }},
        {"nothing once more", [](RawChain&) {}},
    };
    RawChain kept, fresh;
    ChainProjection keptProjection(kept.Chain());
    for (const auto& [what, change] : changes) {
        change(kept);
        change(fresh);
        kept.Nudge();
        fresh.Nudge();
        keptProjection.ProjectVelocities();
        ChainProjection(fresh.Chain()).ProjectVelocities();
        for (int i = 0; i < RawChain::kBodies; ++i) {
            EXPECT_TRUE(SameBits(kept.bodies[i]->getLinearVelocity(), fresh.bodies[i]->getLinearVelocity()))
                << what << ", body " << i;
            EXPECT_TRUE(SameBits(kept.bodies[i]->getAngularVelocity(), fresh.bodies[i]->getAngularVelocity()))
                << what << ", body " << i;
            EXPECT_TRUE(SameBits(kept.sums[i], fresh.sums[i])) << what << ", joint " << i;
        }
    }
    // The projection did work: the joints carry impulses.
    EXPECT_GT(kept.sums[0].length(), 0.0f);
}

}  // namespace
