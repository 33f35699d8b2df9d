#pragma once
#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// What a contact notice says about the other party. Tag and layer are copied when the contact is
// found, so they stay readable even if an earlier handler destroyed the other object; the pointers
// are valid for the duration of the notice only and may be null once that object is destroyed.
struct ContactInfo {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body; null for static colliders
    std::string tag;
    int layer = 0;
    // The other side's velocity minus ours at the contact point, as they were coming together
    // (at the start of the step, before the contact was resolved).
    glm::vec3 relativeVelocity{0.0f};
    glm::vec3 point{0.0f};  // world position of the deepest contact point

    bool CompareTag(std::string_view t) const { return tag == t; }
};

// Delivered to OnTriggerEnter once when two colliders start to overlap and one of them is a trigger.
struct TriggerContact : ContactInfo {};

// Delivered to OnCollisionEnter once when two solid colliders start to touch.
struct Collision : ContactInfo {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // points from the other collider towards ours
    float impulse = 0.0f;                // total normal impulse of the contact over the step, N*s
};

}  // namespace engine
