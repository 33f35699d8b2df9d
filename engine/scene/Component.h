#pragma once
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

#include <functional>
#include <string>
#include <type_traits>

namespace engine {

struct Collision;
struct TriggerContact;

// The base of every behaviour. Override the callbacks you need; the World calls
// each stage in creation order. A callback left at its default is dropped from its
// stage after the first call, so idle components cost nothing per frame.
class Component : public Lifetime {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }
    const std::string& name() const { return object_->name(); }
    bool CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const {
        return object_->GetComponent<T>();
    }
    template <class T>
    T* GetComponentInParent() const {
        return object_->GetComponentInParent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return object_->GetComponentInChildren<T>(includeInactive);
    }

    // Named timed calls on game time; 0 seconds runs on the next frame.
    void Invoke(const std::string& name, float seconds, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Runs the routine to its first wait now; it ends when this object is destroyed or deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);

    // Lifecycle callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { stages_ &= ~kFixed; }
    virtual void Update() { stages_ &= ~kUpdate; }
    virtual void LateUpdate() { stages_ &= ~kLate; }
    virtual void OnTriggerEnter(const TriggerContact&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnJointBreak(float /*breakThreshold*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

private:
    friend class World;
    friend class GameObject;
    friend class ComponentTypes;
    enum : unsigned { kFixed = 1, kUpdate = 2, kLate = 4 };
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable delivered without a matching OnDisable
    unsigned stages_ = kFixed | kUpdate | kLate;
    uint64_t serial_ = 0;
    uint32_t type_ = 0;  // its class's number in the world's ComponentTypes
};

template <class T>
bool ComponentTypes::Is(const Component& c) const {
    static_assert(std::is_base_of_v<Component, T>, "components are looked up by a component class");
    if constexpr (std::is_same_v<T, Component>) {
        return true;
    } else {
        const uint32_t query = Query<T>();
        if (query < queries_ && c.type_ < width_) {
            const int8_t answer = answers_[query * width_ + c.type_];
            if (answer != kUnknown) return answer != 0;
        }
        return Learn(query, c, [](const Component& x) { return dynamic_cast<const T*>(&x) != nullptr; });
    }
}

}  // namespace engine
