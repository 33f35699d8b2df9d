#include "engine/render/Material.h"

#include "engine/scene/StaticReset.h"

#include <algorithm>

namespace engine {

Material::Material(std::string name, glm::vec4 color) : name(std::move(name)), color(color) {}

void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

std::shared_ptr<Material> Material::Default() {
    // Renderers copy it before any edit (see Renderer::material()), so sharing it is safe.
    static const std::shared_ptr<Material> material = std::make_shared<Material>();
    // Code may still edit it through sharedMaterial(); the next world starts from a clean one.
    static AtWorldReset reset{[] { *material = Material(); }};
    return material;
}

}  // namespace engine
