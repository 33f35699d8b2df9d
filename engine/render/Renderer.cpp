/*
 * Gives a renderer either a shared material or a private copy made on first write access, and
 * names the designer fields of the sprite and text renderers.
 */
#include "engine/render/Renderer.h"

#include "engine/content/ComponentFields.h"
#include "engine/core/Assert.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    SKYWORM_ASSERT(material != nullptr, "a renderer needs a material");
    // If a null gets past the assert, the default material takes its place.
    material_ = material ? std::move(material) : Material::Default();
    // Makes the next material() call copy again, so its edits stay out of the newly shared
    // material.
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

// The renderers that have no .cpp of their own.
void SpriteRenderer::DeclareFields(content::ComponentFields<SpriteRenderer> fields) {
    fields.Field("sprite", &SpriteRenderer::sprite).Field("size", &SpriteRenderer::size);
}

void TextLabel::DeclareFields(content::ComponentFields<TextLabel> fields) {
    fields.Field("text", &TextLabel::text)
        .Field("size", &TextLabel::size)
        .Field("color", &TextLabel::color)
        .Field("offset", &TextLabel::offset);
}

}  // namespace engine
