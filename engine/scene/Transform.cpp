#include "engine/scene/Transform.h"

#include "engine/core/Assert.h"
#include "engine/core/FloatBits.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <bit>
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

namespace {
using bits::Finite;
using bits::HasNegativeZero;
// Finite, and not a negative zero: bit tests, as these run on every level of every point walk.
bool Plain(float f) { return Finite(f) && !bits::NegativeZero(f); }
bool Plain(glm::vec3 v) { return Plain(v.x) && Plain(v.y) && Plain(v.z); }
bool NonZeroFinite(float f) {
    uint32_t magnitude = std::bit_cast<uint32_t>(f) & 0x7fffffffu;
    return magnitude != 0 && magnitude < 0x7f800000u;
}
bool IsIdentity(const glm::quat& q) { return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f; }
// Multiplied with an identity (1, and zeros of either sign) or its inverse, a rotation whose parts
// are all finite and non-zero gains only zeros in each part: it stays itself, to the bit.
bool KeptByIdentity(const glm::quat& q) {
    return NonZeroFinite(q.w) && NonZeroFinite(q.x) && NonZeroFinite(q.y) && NonZeroFinite(q.z);
}
}  // namespace

[[gnu::always_inline]] inline void Transform::AssignLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    plainOffset_ = !HasNegativeZero(p);
}
[[gnu::always_inline]] inline void Transform::AssignLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    const glm::quat& r = localRotation_;
    noTurn_ = r.x == 0.0f && r.y == 0.0f && r.z == 0.0f && std::abs(r.w) == 1.0f;
}
void Transform::SetLocalPosition(glm::vec3 p) {
    AssignLocalPosition(p);
    Moved();
}
void Transform::SetLocalRotation(glm::quat q) {
    AssignLocalRotation(q);
    Moved();
}
void Transform::SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    unitScale_ = s == glm::vec3(1.0f);
    Moved();
}
glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

Transform* Transform::parent() const {
    GameObject* p = owner_.parent_;
    return p ? &p->transform() : nullptr;
}

void Transform::Moved() {
    if (stale_ == kAll) return;  // and so is every descendant
    stale_ = kAll;
    for (GameObject* child : owner_.children_) child->transform_.Moved();
}

[[gnu::always_inline]] inline bool Transform::Shift(glm::vec3& point) const {
    for (const Transform* t = this; t; t = t->parent()) point += t->localPosition_;
    return Finite(point);
}

void Transform::RefreshPosition() const {
    const Transform* p = parent();
    if (!p) {
        worldPosition_ = localPosition_;
    } else {
        p->position();  // keeps "stale here, stale below" true
        glm::vec3 w = localPosition_;
        worldPosition_ = p->ShiftsOnly() && p->Shift(w) ? w : p->WalkOut(localPosition_);
    }
    stale_ &= ~kPosition;
}

void Transform::RefreshRotation() const {
    const Transform* p = parent();
    worldRotation_ = p ? p->rotation() * localRotation_ : localRotation_;
    worldIdentity_ = IsIdentity(worldRotation_);
    stale_ &= ~kRotation;
}

void Transform::RefreshScale() const {
    const Transform* p = parent();
    worldScale_ = p ? p->lossyScale() * localScale_ : localScale_;
    stale_ &= ~kScale;
}

void Transform::RefreshVersion() const {
    if (const Transform* p = parent()) p->version();
    ++version_;
    stale_ &= ~kVersion;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    if (auto* p = parent()) return p->localToWorldMatrix() * local;
    return local;
}

// r * (s * p) + t. A rotation without a vector part (w = +-1) changes a finite point only by
// adding signed zeros (its cross products are all zero), and adding an offset without a
// negative zero gives the same sum with or without them; so such a level skips the turn.
glm::vec3 Transform::ToParentSpace(glm::vec3 p) const {
    glm::vec3 scaled = unitScale_ ? p : localScale_ * p;
    if (noTurn_ && plainOffset_ && Finite(scaled)) return scaled + localPosition_;
    return localRotation_ * scaled + localPosition_;
}

// (r^-1 * (p - t)) / s, a zero scale giving 0. The inverse of a rotation without a vector part
// has none either (it is the conjugate over a dot of exactly 1), and turning a finite point by
// it returns the point unless a coordinate is a negative zero.
glm::vec3 Transform::FromParentSpace(glm::vec3 p) const {
    glm::vec3 d = p - localPosition_;
    if (!noTurn_ || !Plain(d)) d = glm::inverse(localRotation_) * d;
    if (unitScale_) return d;
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(d.x, localScale_.x), safeDiv(d.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

void Transform::RefreshChain() const {
    const Transform* p = parent();
    shiftsOnly_ = noTurn_ && unitScale_ && plainOffset_ && (!p || p->ShiftsOnly());
    stale_ &= ~kChain;
}

// Where every level only shifts (no turn, unit scale, an offset without a negative zero), each
// level's short way is the sum of point and offset; a sum that ends finite was finite all along,
// so the offsets added up in order give the walk's answer.
glm::vec3 Transform::WalkOut(glm::vec3 p) const {
    for (const Transform* t = this; t; t = t->parent()) p = t->ToParentSpace(p);
    return p;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    if (glm::vec3 p = local; ShiftsOnly() && Shift(p)) return p;
    return WalkOut(local);
}

// Where every level only shifts, a difference is a negative zero only if the point was one, so
// from a point without one the offsets are taken off in order, the root's first, as long as the
// result is finite (a point or offset that is not stays so to the end).
[[gnu::always_inline]] inline bool Transform::Unshift(glm::vec3& point, const Transform* const* chain, int n) {
    if (HasNegativeZero(point)) return false;
    for (int i = n - 1; i >= 0; --i) point -= chain[i]->localPosition_;
    return Finite(point);
}

// The root's level first: the chain is gathered, then undone from the top.
int Transform::GatherChain(const Transform* (&chain)[kMaxChain]) const {
    int n = 0;
    for (const Transform* t = this; t && n < kMaxChain; t = t->parent()) chain[n++] = t;
    return n;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    const Transform* chain[kMaxChain];
    int n = GatherChain(chain);
    const Transform* above = chain[n - 1]->parent();
    if (glm::vec3 p = world; !above && ShiftsOnly() && Unshift(p, chain, n)) return p;
    glm::vec3 p = above ? above->InverseTransformPoint(world) : world;
    while (n > 0) p = chain[--n]->FromParentSpace(p);
    return p;
}

void Transform::SetPosition(glm::vec3 worldPosition) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(worldPosition) : worldPosition);
}

// Under an unturned parent (w exactly 1, no vector part) the inverse is (1, -0 or 0 ...) over a
// dot of exactly 1, and its product with a rotation whose parts are all finite and non-zero adds
// only zeros to each part: the rotation itself.
glm::quat Transform::LocalRotationFor(glm::quat worldRotation) const {
    const Transform* p = parent();
    if (!p) return worldRotation;
    p->rotation();
    const glm::quat& q = worldRotation;
    if (p->worldIdentity_ && KeptByIdentity(q)) return worldRotation;
    return glm::inverse(p->worldRotation_) * worldRotation;
}

void Transform::SetRotation(glm::quat worldRotation) { SetLocalRotation(LocalRotationFor(worldRotation)); }

// The parent's placement does not depend on this one's, so both local values come from it as it is.
void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat q) {
    const Transform* up = parent();
    AssignLocalPosition(up ? up->InverseTransformPoint(p) : p);
    AssignLocalRotation(LocalRotationFor(q));
    Moved();
}

void Transform::Placer::Learn(const Transform& parent) {
    parent_ = &parent;
    version_ = parent.version();
    depth_ = parent.GatherChain(chain_);
    shifts_ = !chain_[depth_ - 1]->parent() && parent.ShiftsOnly();
    parent.rotation();
    unturned_ = parent.worldIdentity_;
}

// As SetPositionAndRotation, with the parent's short ways (see InverseTransformPoint and
// LocalRotationFor) known beforehand.
void Transform::Placer::Place(Transform& t, glm::vec3 p, glm::quat q) {
    const Transform* up = t.parent();
    if (!up) return t.SetPositionAndRotation(p, q);
    if (up != parent_ || up->version() != version_) Learn(*up);
    glm::vec3 local = p;
    if (!shifts_ || !Unshift(local, chain_, depth_)) local = up->InverseTransformPoint(p);
    t.AssignLocalPosition(local);
    bool kept = unturned_ && KeptByIdentity(q);
    t.AssignLocalRotation(kept ? q : t.LocalRotationFor(q));
    t.Moved();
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
    ++owner_.world().hierarchyVersion_;
    if (np) np->children_.push_back(&owner_);
    Moved();
    if (keepWorldPlacement) {
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = np ? np->transform().lossyScale() : glm::vec3(1.0f);
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    owner_.RefreshActiveInHierarchy(np ? np->activeInHierarchy() : true);
}

void Transform::Detach() {
    if (GameObject* p = owner_.parent_) {
        std::erase(p->children_, &owner_);
        ++owner_.world().hierarchyVersion_;
    }
    owner_.parent_ = nullptr;
    Moved();
}

}  // namespace engine
