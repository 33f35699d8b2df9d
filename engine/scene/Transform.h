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

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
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

    // Bumped on every write to this transform or any ancestor's, so systems that mirror
    // placement (physics) can tell a move by code from their own writes.
    uint64_t version() const;

private:
    void Touch() { ++localVersion_; }
    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint64_t localVersion_ = 0;
};

glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(glm::quat q);

}  // namespace engine
