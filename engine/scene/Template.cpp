/*
 * Maps resource paths to shared templates; registering a path again replaces its entry, while
 * holders of the old template keep it alive.
 */
#include "engine/scene/Template.h"

namespace engine {

std::map<std::string, TemplateRef>& Resources::Registry() {
    static std::map<std::string, TemplateRef> registry;
    return registry;
}

void Resources::Register(const std::string& path, TemplateRef tmpl) { Registry()[path] = std::move(tmpl); }
void Resources::Unregister(const std::string& path) { Registry().erase(path); }

TemplateRef Resources::Load(const std::string& path) {
    auto it = Registry().find(path);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<std::string> Resources::PathsUnder(const std::string& prefix) {
    std::vector<std::string> out;
    // Keys are sorted, so matches sit together from lower_bound on: prefix "a/" takes a/1 and a/2
    // and stops at b/1.
    for (auto it = Registry().lower_bound(prefix); it != Registry().end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

}  // namespace engine
