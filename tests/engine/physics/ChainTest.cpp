#include "BodyRig.h"
#include "PhysicsFixture.h"

#include <cmath>

using namespace engine;
using testing_support::BodyRig;

namespace {

class Chain : public testing_support::PhysicsFixture {
protected:
    // A smooth flight: forward up to 3 m/s and a slow sideways weave, both starting from rest.
    static glm::vec3 Flight(float t, float height) {
        return {1.5f * (1.0f - std::cos(0.8f * t)), height, 3.0f * (t - 1.0f + std::exp(-t))};
    }
    void Fly(BodyRig& rig, float seconds, float height, float& widestGap) {
        rig.jetpack->isKinematic = true;
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            rig.jetpack->MovePosition(Flight(static_cast<float>(world->time()), height));
            Steps(1);
            widestGap = std::max(widestGap, rig.LargestGap());
        }
    }
};

TEST_F(Chain, ALongBodyInFlightKeepsItsShapeAndHoldsItsWeight) {
    BodyRig rig = BodyRig::Build(*world, 200, {0, 200, 0}, /*hanging=*/true);
    float widest = 0.0f;
    Fly(rig, 20.0f, 200.55f, widest);
    EXPECT_EQ(rig.Intact(), 202);
    EXPECT_LT(widest, 0.02f);
    // The first joint carries the whole chain (about 100 kg), not just what the solver reached.
    EXPECT_GT(glm::length(rig.chain[0]->currentForce()), 800.0f);
    EXPECT_LT(glm::length(rig.chain[0]->currentForce()), BodyRig::kSegmentBreakForce);
}

TEST_F(Chain, AHangingBodyLeftAloneStaysStill) {
    // With a loose tolerance too: drift below it must not be fought over by the solver's own
    // position correction, which would pump energy into the chain until it tears.
    for (float tolerance : {0.01f, 0.1f}) {
        world.reset();  // one World at a time
        world = std::make_unique<World>(1);
        BodyRig rig = BodyRig::Build(*world, 200, {0, 200, 0}, /*hanging=*/true);
        for (auto& j : rig.chain) j->projectionDistance = tolerance;
        rig.jetpack->isKinematic = true;
        float fastest = 0.0f;
        for (int i = 0; i < 500; ++i) {
            Steps(1);
            for (auto& j : rig.chain)
                if (j) fastest = std::max(fastest, glm::length(j->GetComponent<Rigidbody>()->velocity()));
        }
        EXPECT_EQ(rig.Intact(), 202) << tolerance;
        EXPECT_LT(fastest, 0.05f) << tolerance;
    }
}

TEST_F(Chain, WithoutProjectionTheSolverLetsItStretch) {
    BodyRig rig = BodyRig::Build(*world, 200, {0, 200, 0}, /*hanging=*/true, /*projection=*/false);
    float widest = 0.0f;
    Fly(rig, 5.0f, 200.55f, widest);
    EXPECT_GT(widest, 0.1f);
}

TEST_F(Chain, ABreakDropsEverythingBehindIt) {
    BodyRig rig = BodyRig::Build(*world, 20, {0, 50, 0}, /*hanging=*/true);
    rig.jetpack->isKinematic = true;
    Steps(20);
    rig.chain[10]->breakForce = 0;  // as the body releases a joint
    Steps(50);
    EXPECT_EQ(rig.Intact(), 21);
    EXPECT_FALSE(rig.chain[10]);
    EXPECT_NEAR(rig.chain[9]->transform().position().y, 50.0f - 0.8f * 10, 0.05f);
    EXPECT_LT(rig.chain[11]->transform().position().y, 50.0f - 0.8f * 12 - 3.0f);  // falling
}

}  // namespace
