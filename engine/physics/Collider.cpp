#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsImpl.h"

namespace engine {

Collider::~Collider() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::OnEnable() { world().System<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (record_ && !record_->membershipDirty) return record_->body ? record_->body->owner : nullptr;
    for (GameObject* o = &gameObject(); o; o = o->parentObject())
        for (Rigidbody* rb : o->GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

}  // namespace engine
