#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <vector>

namespace engine {

class GameObject;

// Placement of a scene object relative to its parent. Forward is +Z, up is +Y, right is +X;
// Euler angles are degrees applied Z, then X, then Y.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 p);
    void SetLocalRotation(glm::quat q);
    void SetLocalScale(glm::vec3 s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const {
        if (stale_ & kPosition) RefreshPosition();
        return worldPosition_;
    }
    glm::quat rotation() const {
        if (stale_ & kRotation) RefreshRotation();
        return worldRotation_;
    }
    glm::vec3 lossyScale() const {
        if (stale_ & kScale) RefreshScale();
        return worldScale_;
    }
    void SetPosition(glm::vec3 worldPosition);
    void SetRotation(glm::quat worldRotation);
    void SetPositionAndRotation(glm::vec3 worldPosition, glm::quat worldRotation);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);

    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;
    void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = glm::vec3(0, 1, 0));
    void Translate(glm::vec3 worldDelta) { SetPosition(position() + worldDelta); }

    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::mat4 localToWorldMatrix() const;

    Transform* parent() const;
    // Re-parents; with keepWorldPlacement the object stays where it is in the world.
    void SetParent(Transform* newParent, bool keepWorldPlacement = true);
    int childCount() const;
    Transform* GetChild(int index) const;

    static constexpr int kMaxChain = 16;  // levels gathered at once on a walk up

    // Places transforms in the world one after another, each as SetPositionAndRotation would. What
    // it finds out about a parent holds while that parent's version stays, so siblings share it.
    class Placer {
    public:
        void Place(Transform& t, glm::vec3 worldPosition, glm::quat worldRotation);

    private:
        void Learn(const Transform& parent);
        const Transform* parent_ = nullptr;
        uint64_t version_ = 0;
        const Transform* chain_[kMaxChain]{};  // the parent first, up to the root
        int depth_ = 0;
        bool shifts_ = false;    // the whole chain only shifts (see TransformPoint)
        bool unturned_ = false;  // the parent's world rotation is exactly the identity
    };

    // Changes after every write to this transform or any ancestor's (and only then), so systems
    // that mirror placement (physics) can tell a move by code from their own writes.
    uint64_t version() const {
        if (stale_ & kVersion) RefreshVersion();
        return version_;
    }

private:
    friend class World;
    // The world placement of this transform and of every descendant is out of date.
    void Moved();
    // Set a local value without marking anything stale.
    void AssignLocalPosition(glm::vec3 p);
    void AssignLocalRotation(glm::quat q);
    // The local rotation that gives `worldRotation` under the parent as it is now.
    glm::quat LocalRotationFor(glm::quat worldRotation) const;
    // This level and the ones above it, this one first, at most kMaxChain of them; their count.
    int GatherChain(const Transform* (&chain)[kMaxChain]) const;
    // The world point less the offsets of chain[n - 1] (the root) down to chain[0], where that is
    // exactly what undoing each level gives (see InverseTransformPoint); false, and the point
    // unusable, where it is not.
    static bool Unshift(glm::vec3& point, const Transform* const* chain, int n);
    // Leaves the parent without keeping the world placement (the object is being destroyed).
    void Detach();
    // Each brings one world value up to date, the parent's first.
    void RefreshPosition() const;
    void RefreshRotation() const;
    void RefreshScale() const;
    void RefreshVersion() const;
    // This level and every one above it only shift points (see TransformPoint).
    bool ShiftsOnly() const {
        if (stale_ & kChain) RefreshChain();
        return shiftsOnly_;
    }
    void RefreshChain() const;
    // The point plus every level's offset, this one's first; false (and the point unusable) where
    // the sum is not finite. Where the chain only shifts, that is TransformPoint's answer.
    bool Shift(glm::vec3& point) const;
    // TransformPoint level by level.
    glm::vec3 WalkOut(glm::vec3 local) const;
    // One level of TransformPoint and of InverseTransformPoint.
    glm::vec3 ToParentSpace(glm::vec3 p) const;
    glm::vec3 FromParentSpace(glm::vec3 p) const;

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    bool noTurn_ = true;      // localRotation_ has no vector part (see ToParentSpace)
    bool unitScale_ = true;   // localScale_ is exactly 1 on every axis
    bool plainOffset_ = true; // localPosition_ has no negative zero

    // World values as of their last refresh. A value stale here is stale in every descendant
    // too, so marking a subtree stale stops at the first transform that already is.
    enum : uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kVersion = 8, kChain = 16, kAll = 31 };
    mutable uint8_t stale_ = kAll;
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldIdentity_ = true;  // worldRotation_ is exactly (1, 0, 0, 0), zeros of either sign
    mutable glm::vec3 worldScale_{1.0f};
    mutable uint64_t version_ = 0;
    mutable bool shiftsOnly_ = true;
};

glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(glm::quat q);

}  // namespace engine
