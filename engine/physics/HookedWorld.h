#pragma once
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <utility>

namespace engine {

// Bullet's world with one hook: a call right after the solve, before the bodies move. Our physics
// world projects its chains' velocities there; bench_physics builds its raw world on it too.
//
// It also spares Bullet working out again the bounding box of a collision object that has not
// moved: see updateAabbs.
class HookedWorld : public btDiscreteDynamicsWorld {
public:
    HookedWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                std::function<void()> beforeIntegration)
        : btDiscreteDynamicsWorld(d, b, s, c), beforeIntegration_(std::move(beforeIntegration)) {}

    void addCollisionObject(btCollisionObject* object, int group, int mask) override {
        object->setUserIndex3(kBoxStale);
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    }

    // As Bullet's own, but a collision object that is not a rigid body and whose placement and
    // shape are those its box was last worked out for (the object's update revision, which every
    // setWorldTransform and setCollisionShape moves on, is the one kept in its user index 3) hands
    // the broadphase the box it already has. The broadphase sees the same calls with the same
    // boxes in the same order, so it finds the same pairs in the same order.
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
            bool rigid = object->getInternalType() == btCollisionObject::CO_RIGID_BODY;
            int revision = object->getUpdateRevisionInternal();
            btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            if (!rigid && object->getUserIndex3() == revision) {
                m_broadphasePairCache->setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, m_dispatcher1);
                continue;
            }
            updateSingleAabb(object);
            if (!rigid) object->setUserIndex3(revision);
        }
    }

protected:
    void integrateTransforms(btScalar step) override {
        beforeIntegration_();
        btDiscreteDynamicsWorld::integrateTransforms(step);
    }

private:
    static constexpr int kBoxStale = -1;  // no revision is negative
    std::function<void()> beforeIntegration_;
};

}  // namespace engine
