/*
 * Holds a fixed table of named portal materials, built on first use and looked up by exact name.
 * Find and Names both read the same table, so repeated lookups hand out the same material object.
 */
#include "game/placement/PortalMaterials.h"

#include "engine/render/Material.h"

#include <map>

namespace game {

namespace {

const std::map<std::string, std::shared_ptr<engine::Material>>& All() {
    // Built once, on the first call. Changing a material obtained from here changes it for
    // everything that draws with it.
    static const auto materials = [] {
        std::map<std::string, std::shared_ptr<engine::Material>> m;
        auto add = [&m](const char* name, glm::vec4 color, glm::vec4 glow) {
            auto material = std::make_shared<engine::Material>(std::string("Portal ") + name, color);
            material->emissionColor = glow;
            // Alpha is left out of the sum because it is 1 even for looks without glow. Lava sums
            // to 0.75 and gets the keyword; Ice sums to 0 and does not.
            if (glow.r + glow.g + glow.b > 0.0f) material->EnableKeyword(engine::Material::kEmission);
            m[name] = material;
        };
        add("Lava", {0.9f, 0.25f, 0.05f, 1}, {0.6f, 0.15f, 0.0f, 1});
        add("Ice", {0.6f, 0.85f, 1.0f, 1}, {0, 0, 0, 1});
        add("Gold", {1.0f, 0.78f, 0.2f, 1}, {0.25f, 0.18f, 0.0f, 1});
        add("Candy", {1.0f, 0.45f, 0.75f, 1}, {0, 0, 0, 1});
        add("Neon", {0.2f, 1.0f, 0.5f, 1}, {0.1f, 0.6f, 0.3f, 1});
        return m;
    }();
    return materials;
}

}  // namespace

std::shared_ptr<engine::Material> PortalMaterials::Find(const std::string& name) {
    auto it = All().find(name);
    return it == All().end() ? nullptr : it->second;
}

std::vector<std::string> PortalMaterials::Names() {
    std::vector<std::string> names;
    // The map is sorted by key, so the names come out as Candy, Gold, Ice, Lava, Neon, not in the
    // order they were added.
    for (const auto& [name, m] : All()) names.push_back(name);
    return names;
}

}  // namespace game
