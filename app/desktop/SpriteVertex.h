#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace app {

// One corner of a camera-facing or flat quad of the scene's sprite pass.
struct SpriteVertex {
    glm::vec3 position;
    glm::vec4 color;
    glm::vec2 uv;
    float glow;
};

// Appends the two triangles of the quad a-b-c-d (corners in order round it).
inline void AppendQuad(std::vector<SpriteVertex>& out, const SpriteVertex& a, const SpriteVertex& b,
                       const SpriteVertex& c, const SpriteVertex& d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace app
