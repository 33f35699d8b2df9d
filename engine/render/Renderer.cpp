#include "engine/render/Renderer.h"

#include "engine/core/Assert.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    SKYWORM_ASSERT(material != nullptr, "a renderer needs a material");
    material_ = material ? std::move(material) : Material::Default();
    ownsInstance_ = false;
}

Material& Renderer::material() {
    if (!ownsInstance_) {
        auto instance = std::make_shared<Material>(*material_);
        instance->name = material_->name + " (Instance)";
        material_ = std::move(instance);
        ownsInstance_ = true;
    }
    return *material_;
}

}  // namespace engine
