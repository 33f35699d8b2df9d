#pragma once
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <utility>

namespace engine {

// Bullet's world with one hook: a call right after the solve, before the bodies move. Our physics
// world projects its chains' velocities there; bench_physics builds its raw world on it too.
class HookedWorld : public btDiscreteDynamicsWorld {
public:
    HookedWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                std::function<void()> beforeIntegration)
        : btDiscreteDynamicsWorld(d, b, s, c), beforeIntegration_(std::move(beforeIntegration)) {}

protected:
    void integrateTransforms(btScalar step) override {
        beforeIntegration_();
        btDiscreteDynamicsWorld::integrateTransforms(step);
    }

private:
    std::function<void()> beforeIntegration_;
};

}  // namespace engine
