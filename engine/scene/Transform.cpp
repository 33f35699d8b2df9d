#include "engine/scene/Transform.h"

#include "engine/core/Assert.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
constexpr glm::vec3 kForward{0, 0, 1}, kUp{0, 1, 0}, kRight{1, 0, 0};

float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

glm::quat QuatFromEuler(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, kRight), qy = glm::angleAxis(r.y, kUp), qz = glm::angleAxis(r.z, kForward);
    return qy * qx * qz;
}

glm::vec3 EulerFromQuat(glm::quat q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m = Ry * Rx * Rz; column-major: m[col][row].
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold the roll into the yaw
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    return {WrapDegrees(d.x), WrapDegrees(d.y), WrapDegrees(d.z)};
}

void Transform::SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    Touch();
}
glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

Transform* Transform::parent() const {
    GameObject* p = owner_.parent_;
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    if (auto* p = parent()) return p->localToWorldMatrix() * local;
    return local;
}

glm::vec3 Transform::position() const {
    if (auto* p = parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}

glm::quat Transform::rotation() const {
    if (auto* p = parent()) return p->rotation() * localRotation_;
    return localRotation_;
}

glm::vec3 Transform::lossyScale() const {
    if (auto* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    glm::vec3 p = localRotation_ * (localScale_ * local) + localPosition_;
    if (auto* par = parent()) return par->TransformPoint(p);
    return p;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    glm::vec3 p = world;
    if (auto* par = parent()) p = par->InverseTransformPoint(world);
    p = glm::inverse(localRotation_) * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

void Transform::SetPosition(glm::vec3 worldPosition) {
    SetLocalPosition(parent() ? parent()->InverseTransformPoint(worldPosition) : worldPosition);
}

void Transform::SetRotation(glm::quat worldRotation) {
    SetLocalRotation(parent() ? glm::inverse(parent()->rotation()) * worldRotation : worldRotation);
}

void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
glm::vec3 Transform::forward() const { return rotation() * kForward; }
glm::vec3 Transform::up() const { return rotation() * kUp; }
glm::vec3 Transform::right() const { return rotation() * kRight; }

void Transform::LookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    glm::vec3 dir = worldTarget - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    if (std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.9999f) worldUp = kForward;
    SetRotation(glm::quatLookAtLH(dir, worldUp));
}

int Transform::childCount() const { return static_cast<int>(owner_.children_.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_.children_[static_cast<size_t>(index)]->transform();
}

void Transform::SetParent(Transform* newParent, bool keepWorldPlacement) {
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == owner_.parent_) return;
    for (GameObject* a = np; a; a = a->parent_) SKYWORM_ASSERT(a != &owner_, "SetParent would make a cycle");
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (GameObject* old = owner_.parent_) std::erase(old->children_, &owner_);
    owner_.parent_ = np;
    if (np) np->children_.push_back(&owner_);
    if (keepWorldPlacement) {
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = np ? np->transform().lossyScale() : glm::vec3(1.0f);
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    Touch();
    owner_.RefreshActiveInHierarchy(np ? np->activeInHierarchy() : true);
}

uint64_t Transform::version() const {
    uint64_t v = localVersion_;
    for (Transform* p = parent(); p; p = p->parent()) v += p->localVersion_;
    return v;
}

}  // namespace engine
