#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/core/JsonTypes.h"
#include "engine/render/Renderer.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane };

// A primitive shape drawn with a material. `size` is in the object's local units, before the
// transform's scale:
//   Box       full extents x, y, z
//   Sphere    diameter x
//   Capsule   diameter x, total height y (along local up)
//   Cylinder  diameter x, height y (along local up)
//   Plane     extents x by z, facing local up
class MeshRenderer : public Renderer {
public:
    // Its designer fields, declared in MeshRenderer.cpp.
    static void DeclareFields(content::ComponentFields<MeshRenderer> fields);

    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveShape shape, glm::vec3 size = glm::vec3(1.0f)) : shape(shape), size(size) {}

    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec3 size{1.0f};

    // The unit shape (extents 1, centred on the origin) to world: the transform times the size,
    // the diameter standing in for the missing axes (a sphere scales by x on all three).
    glm::mat4 modelMatrix() const;
    glm::vec3 unitScale() const;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::PrimitiveShape> {
    static constexpr std::array<std::pair<engine::PrimitiveShape, std::string_view>, 5> values{{
        {engine::PrimitiveShape::Box, "Box"},
        {engine::PrimitiveShape::Sphere, "Sphere"},
        {engine::PrimitiveShape::Capsule, "Capsule"},
        {engine::PrimitiveShape::Cylinder, "Cylinder"},
        {engine::PrimitiveShape::Plane, "Plane"},
    }};
};
