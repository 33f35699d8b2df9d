#pragma once
#include "engine/content/ComponentFields.h"
#include "engine/scene/GameObject.h"

#include <map>
#include <memory>
#include <string>

namespace engine::content {

// The component types template files can name. Each layer lists its types once, one line each
// (RegisterEngineComponents, game::RegisterGameComponents); a type's designer fields come from its
// own DeclareFields, in its .cpp:
//   ComponentRegistry::Register<LaserController>("LaserController");
class ComponentRegistry {
public:
    template <class T>
    static ComponentFields<T> Register(const std::string& name) {
        ComponentType& type = Types()[name];
        type.name = name;
        type.add = [](GameObject& o) -> Component& { return o.AddComponent<T>(); };
        type.make = [] { return std::unique_ptr<Component>(new T()); };
        ComponentFields<T> fields(type);
        if constexpr (requires { T::DeclareFields(fields); }) {
            T::DeclareFields(fields);
        } else {
            static_assert(!requires { &T::DeclareFields; },
                          "a base class declares designer fields: give this type its own DeclareFields, "
                          "calling the base's through fields.As<Base>()");
        }
        return fields;
    }
    static const ComponentType* Find(const std::string& name);

private:
    static std::map<std::string, ComponentType>& Types();
};

}  // namespace engine::content
