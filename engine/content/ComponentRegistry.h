#pragma once
#include "engine/content/FieldCompiler.h"

#include <map>
#include <memory>
#include <string>

namespace engine::content {

using ComponentApplier = std::function<void(Component&, const BuildContext&)>;

// What a template file may say about one field of a component type.
struct FieldSpec {
    std::function<bool(const Json&, const std::string& path, CompileContext&, ComponentApplier&, std::string& error)>
        compile;
};

// A component type that template files can name: how to add it and which designer fields it has.
struct ComponentType {
    std::string name;
    std::function<Component&(GameObject&)> add;
    std::function<std::unique_ptr<Component>()> make;  // a detached instance, for type checks
    std::map<std::string, FieldSpec> fields;
    // Checks whether a component of this type would satisfy a typed reference.
    bool Satisfies(const std::function<bool(const Component&)>& accepts) const;

private:
    mutable std::unique_ptr<Component> prototype_;
};

// Registers the designer fields of a component type:
//   ComponentRegistry::Register<JetPack>("JetPack").Field("thrust", &JetPack::thrust);
template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}

    template <class F, class Owner>
    ComponentTypeBuilder& Field(const std::string& name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "the field must belong to the component or a base of it");
        type_.fields[name].compile = [member](const Json& json, const std::string& path, CompileContext& ctx,
                                              ComponentApplier& out, std::string& error) {
            FieldApplier<F> apply;
            if (!detail::Compile<F>(json, path, ctx, apply, error)) return false;
            out = [member, apply](Component& c, const BuildContext& b) { apply(static_cast<T&>(c).*member, b); };
            return true;
        };
        return *this;
    }
    // For fields behind a setter (a physics property that must reach the simulation).
    template <class F>
    ComponentTypeBuilder& Property(const std::string& name, std::function<void(T&, const F&)> set) {
        type_.fields[name].compile = [set](const Json& json, const std::string& path, CompileContext& ctx,
                                           ComponentApplier& out, std::string& error) {
            FieldApplier<F> apply;
            if (!detail::Compile<F>(json, path, ctx, apply, error)) return false;
            out = [set, apply](Component& c, const BuildContext& b) {
                F value{};
                apply(value, b);
                set(static_cast<T&>(c), value);
            };
            return true;
        };
        return *this;
    }

private:
    ComponentType& type_;
};

class ComponentRegistry {
public:
    template <class T>
    static ComponentTypeBuilder<T> Register(const std::string& name) {
        ComponentType& type = Types()[name];
        type.name = name;
        type.add = [](GameObject& o) -> Component& { return o.AddComponent<T>(); };
        type.make = [] { return std::unique_ptr<Component>(new T()); };
        return ComponentTypeBuilder<T>(type);
    }
    static const ComponentType* Find(const std::string& name);

private:
    static std::map<std::string, ComponentType>& Types();
};

}  // namespace engine::content
