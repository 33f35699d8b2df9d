#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/content/TemplateReading.h"
#include "engine/core/StrictObject.h"
#include "engine/scene/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine::content {

// One designer field of a component type: reads its key of a component's JSON object, into the
// component (`target`), or into a scratch value when the template is only being checked (null).
struct FieldSpec {
    std::function<void(StrictObject& object, std::string_view key, Component* target)> read;
};

// A component type that template files can name: how to add it and which designer fields it has.
struct ComponentType {
    std::string name;
    std::function<Component&(GameObject&)> add;
    std::function<std::unique_ptr<Component>()> make;  // a detached instance, for type checks
    std::map<std::string, FieldSpec, std::less<>> fields;
    // Checks whether a component of this type would satisfy a typed reference.
    bool Satisfies(const std::function<bool(const Component&)>& accepts) const;

private:
    mutable std::unique_ptr<Component> prototype_;
};

// The designer fields of a component type, declared in the component's own .cpp:
//   void LaserController::DeclareFields(ComponentFields<LaserController> fields) {
//       fields.Field("speed", &LaserController::speed).Field("moveInX", &LaserController::moveInX);
//   }
// A field reads by the rules of StrictObject, with the same optional third argument as a field
// list (Range{0, 60}, NonEmpty{}, a rule object); references to objects and components of the
// template (Ref<T>) and to other templates (TemplateRef) are checked once the whole tree is known.
template <class T>
class ComponentFields {
public:
    explicit ComponentFields(ComponentType& type) : type_(type) {}

    template <class F, class Owner, class... Rule>
    ComponentFields& Field(const std::string& name, F Owner::*member, Rule... rule) {
        static_assert(std::is_base_of_v<Owner, T>, "the field must belong to the component or a base of it");
        type_.fields[name].read = [member, rule...](StrictObject& object, std::string_view key, Component* target) {
            if (target) {
                object(key, static_cast<T&>(*target).*member, rule...);
            } else {
                F scratch{};
                object(key, scratch, rule...);
            }
        };
        return *this;
    }
    // For fields behind a setter (a physics property that must reach the simulation).
    template <class F, class... Rule>
    ComponentFields& Property(const std::string& name, std::function<void(T&, const F&)> set, Rule... rule) {
        type_.fields[name].read = [set, rule...](StrictObject& object, std::string_view key, Component* target) {
            F value{};
            object(key, value, rule...);
            if (target && object.ok()) set(static_cast<T&>(*target), value);
        };
        return *this;
    }
    // The fields a base class declares for all its kinds: `Collider::DeclareFields(fields.As<Collider>())`.
    template <class Base>
    ComponentFields<Base> As() {
        static_assert(std::is_base_of_v<Base, T>);
        return ComponentFields<Base>(type_);
    }

private:
    ComponentType& type_;
};

}  // namespace engine::content
