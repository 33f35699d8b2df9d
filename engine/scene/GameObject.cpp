/*
 * Attaches components, carries a change of active state down the hierarchy, an object's own
 * components before its children, and finds descendants by path.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, uint64_t serial)
    : world_(world), types_(world.types_), transform_(*this), name_(std::move(name)), serial_(serial) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    // Classify reads the dynamic type, and the number must be in place before lookups call Is() on
    // this component.
    c.type_ = types_.Classify(c);
    components_.push_back(std::move(component));
    world_.Register(c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Descendants depend on this object only through this value, so if it is unchanged, as when
    // toggled under an inactive parent, the subtree needs no visit.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Copy: callbacks may add components or children.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // An earlier callback in this loop may have ended this component's life.
        if (!c->IsAlive()) continue;
        if (now) world_.Awaken(*c);
        world_.NotifyEnabledState(*c);
    }
    auto kids = children_;
    for (GameObject* child : kids) child->RefreshActiveInHierarchy(now);
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // The first child with a matching name is taken, with no backtracking: for "A/B", a second
        // child A that holds B is not tried.
        for (const GameObject* child : at->children_)
            if (child->name_ == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

}  // namespace engine
