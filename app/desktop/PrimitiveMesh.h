#pragma once
#include "engine/render/MeshRenderer.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace app {

// The unit shape of a primitive (extents 1, centred on the origin) as triangles, the way
// MeshRenderer's model matrix expects it. A capsule's vertices carry which cap they belong to
// (+1 top, -1 bottom), so the vertex shader can keep its caps round under any height: the
// straight part takes the stretch, as a capsule collider does. Every closed shape winds its
// triangles the same way round its outward normals, so the back faces can be culled.
struct PrimitiveMesh {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        float cap = 0.0f;
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    static PrimitiveMesh Make(engine::PrimitiveShape shape);
};

}  // namespace app
