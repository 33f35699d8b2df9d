/*
 * Velocity calls go to the Bullet body once the record has one, and to velocity_ and
 * angularVelocity_ until then. Force and Acceleration pushes are summed in pendingForce_, while
 * Impulse and VelocityChange alter the velocity at once. Disabling and destruction both
 * unregister, but only while physics_ is set.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/content/ComponentFields.h"
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace engine {

namespace {
btRigidBody* Simulated(BodyRecord* record) { return record && record->body ? record->body.get() : nullptr; }
}  // namespace

Rigidbody::~Rigidbody() {
    if (physics_) physics_->Unregister(*this);
}

void Rigidbody::OnEnable() { world().System<PhysicsWorld>().Register(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

// The floor keeps the impulse division finite when mass is zero or negative.
float Rigidbody::SimulatedMass() const { return std::max(mass, 1e-7f); }

glm::vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = Simulated(record_)) return ToGlm(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 v) {
    if (isKinematic) return;
    if (btRigidBody* b = Simulated(record_))
        b->setLinearVelocity(ToBt(v));
    else
        velocity_ = v;
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = Simulated(record_)) return ToGlm(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 w) {
    if (isKinematic) return;
    if (btRigidBody* b = Simulated(record_))
        b->setAngularVelocity(ToBt(w));
    else
        angularVelocity_ = w;
}

// Does not test isKinematic itself; AddForce has already returned for kinematic bodies.
void Rigidbody::ApplyVelocityChange(glm::vec3 dv) {
    if (btRigidBody* b = Simulated(record_))
        b->setLinearVelocity(b->getLinearVelocity() + ToBt(dv));
    else
        velocity_ += dv;
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
    case ForceMode::Force:
        pendingForce_ += force;
        break;
    case ForceMode::Acceleration:
        // Scaled by the mass at the time of the call: an acceleration of 3 on mass 2 adds a force
        // of 6.
        pendingForce_ += force * SimulatedMass();
        break;
    case ForceMode::Impulse:
        // Dividing by mass gives the change in speed: an impulse of 10 on mass 2 adds 5.
        ApplyVelocityChange(force / SimulatedMass());
        break;
    case ForceMode::VelocityChange:
        ApplyVelocityChange(force);
        break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, glm::vec3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    glm::vec3 at = worldCenterOfMass();
    float distance = glm::length(at - center);
    if (radius > 0.0f && distance > radius) return;
    // Distance is measured to the real centre, not the lowered one: force 100, radius 4 and
    // distance 1 give 75.
    float strength = radius > 0.0f ? explosionForce * (1.0f - distance / radius) : explosionForce;
    glm::vec3 away = at - (center - glm::vec3(0.0f, upwardsModifier, 0.0f));
    float length = glm::length(away);
    // Dividing by a length near zero would give an unusable direction, so straight up stands in
    // for it.
    glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(direction * strength, mode);
}

glm::vec3 Rigidbody::GetAccumulatedForce() const {
    return physics_ && physics_->deliveringNotices() ? lastStepForce_ : pendingForce_;
}

glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = Simulated(record_)) return ToGlm(b->getCenterOfMassPosition());
    return transform().position();
}

// Only stores the target, so a second call before it is used replaces the first.
void Rigidbody::MovePosition(glm::vec3 p) { movePosition_ = p; }
void Rigidbody::MoveRotation(glm::quat q) { moveRotation_ = q; }

void Rigidbody::DeclareFields(content::ComponentFields<Rigidbody> fields) {
    fields.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic);
}

}  // namespace engine
