/*
 * Holds the one table of component types that templates look up by name.
 */
#include "engine/content/ComponentRegistry.h"

namespace engine::content {

bool ComponentType::Satisfies(const std::function<bool(const Component&)>& accepts) const {
    if (!accepts) return true;
    // Made on first use and kept, because accepts needs a real instance to inspect.
    if (!prototype_) prototype_ = make();
    return accepts(*prototype_);
}

std::map<std::string, ComponentType>& ComponentRegistry::Types() {
    // Built on the first call, whatever the order of static initialisation.
    static std::map<std::string, ComponentType> types;
    return types;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

}  // namespace engine::content
