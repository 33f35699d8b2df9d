/*
 * Enrols colliders with the physics world when they are enabled, finds the body one moves with,
 * and lists the designer fields of the box, sphere and capsule kinds. OnEnable registers;
 * OnDisable and the destructor unregister through physics_ when it is set.
 */
#include "engine/physics/Collider.h"

#include "engine/content/ComponentFields.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

Collider::~Collider() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::OnEnable() { world().System<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // An up-to-date record gives the answer directly, null meaning static. Without one, or while
    // membership is dirty, the object hierarchy is searched instead.
    if (record_ && !record_->membershipDirty) return record_->body ? record_->body->owner : nullptr;
    // Nearest object first, starting with this one. Disabled bodies are passed over, so an enabled
    // body further up can be the answer.
    for (GameObject* o = &gameObject(); o; o = o->parentObject())
        for (Rigidbody* rb : o->GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// The fields every kind of collider has, and each kind's own (the kinds live in their headers).
void Collider::DeclareFields(content::ComponentFields<Collider> fields) {
    fields.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("friction", &Collider::friction);
}

void BoxCollider::DeclareFields(content::ComponentFields<BoxCollider> fields) {
    fields.Field("size", &BoxCollider::size);
    Collider::DeclareFields(fields.As<Collider>());
}

void SphereCollider::DeclareFields(content::ComponentFields<SphereCollider> fields) {
    fields.Field("radius", &SphereCollider::radius);
    Collider::DeclareFields(fields.As<Collider>());
}

void CapsuleCollider::DeclareFields(content::ComponentFields<CapsuleCollider> fields) {
    fields.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    Collider::DeclareFields(fields.As<Collider>());
}

}  // namespace engine
