/*
 * Sizes a unit primitive for drawing and lets designer fields edit its material. The colour and
 * emission fields go through OwnMaterial, which replaces the shared default before the first
 * write; any other material already set is edited in place.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/content/ComponentFields.h"
#include "engine/render/Material.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::vec3 MeshRenderer::unitScale() const {
    switch (shape) {
    case PrimitiveShape::Sphere:
        // Only x counts for a sphere: size (2, 5, 7) scales by (2, 2, 2).
        return glm::vec3(size.x);
    case PrimitiveShape::Capsule:
    case PrimitiveShape::Cylinder:
        return glm::vec3(size.x, size.y, size.x);
    case PrimitiveShape::Plane:
        return glm::vec3(size.x, 1.0f, size.z);
    case PrimitiveShape::Box:
        break;
    }
    return size;
}

// glm::scale multiplies on the right, so the size acts along local axes before the transform.
glm::mat4 MeshRenderer::modelMatrix() const { return glm::scale(transform().localToWorldMatrix(), unitScale()); }

namespace {

// Each spawn gets its own material, so a strip that lights up lights up alone.
Material& OwnMaterial(MeshRenderer& r) {
    // Compares handles, so later fields find the material made by the first one and reuse it.
    if (r.sharedMaterial() == Material::Default()) r.SetSharedMaterial(std::make_shared<Material>(r.name()));
    return *r.sharedMaterial();
}

}  // namespace

void MeshRenderer::DeclareFields(content::ComponentFields<MeshRenderer> fields) {
    fields.Field("shape", &MeshRenderer::shape)
        .Field("size", &MeshRenderer::size)
        .Property<glm::vec4>("color", [](MeshRenderer& r, const glm::vec4& c) { OwnMaterial(r).color = c; })
        .Property<glm::vec4>("emissionColor",
                             [](MeshRenderer& r, const glm::vec4& c) { OwnMaterial(r).emissionColor = c; })
        .Property<bool>("emission", [](MeshRenderer& r, const bool& on) {
            // Switching emission off also gives the renderer its own material.
            if (on)
                OwnMaterial(r).EnableKeyword(Material::kEmission);
            else
                OwnMaterial(r).DisableKeyword(Material::kEmission);
        });
}

}  // namespace engine
