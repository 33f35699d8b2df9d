/*
 * Builds the vertex and index lists of the unit primitives. Make picks a builder by shape, and the
 * builders append to the mesh they are given, offsetting their indices by the vertices already
 * there, so the box can gather its six faces in one mesh. Triangles run clockwise round their
 * outward normals seen from outside, which the renderer's culling relies on.
 */
#include "app/desktop/PrimitiveMesh.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace app {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSlices = 20;  // round enough at a phone's size, cheap for a software renderer
constexpr int kStacks = 6;   // per hemisphere

// `u` and `v` are unit vectors along the face, and cross(u, v) must equal -normal: the +x face
// takes u = +z and v = +y, whose cross product is -x. Swapping them turns the winding over.
void Quad(PrimitiveMesh& m, glm::vec3 normal, glm::vec3 u, glm::vec3 v) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const glm::vec3 c = normal * 0.5f;
    m.vertices.push_back({c - u * 0.5f - v * 0.5f, normal});
    m.vertices.push_back({c + u * 0.5f - v * 0.5f, normal});
    m.vertices.push_back({c + u * 0.5f + v * 0.5f, normal});
    m.vertices.push_back({c - u * 0.5f + v * 0.5f, normal});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Rings from one pole to the other; `cap` marks the rings of each half for the capsule.
void Sphere(PrimitiveMesh& m, bool capsule) {
    const int rings = kStacks * 2 + (capsule ? 1 : 0);  // the capsule repeats the equator once per cap
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        int stack = r;
        float cap = 0.0f;
        if (capsule) {
            cap = r <= kStacks ? 1.0f : -1.0f;
            // Ring 6 is the equator with cap +1, and ring 7 is stack 6 again with cap -1. The band
            // between them has no height until the caps are moved apart.
            if (r > kStacks) stack = r - 1;
        }
        const float polar = kPi * static_cast<float>(stack) / static_cast<float>(kStacks * 2);  // 0 at the top
        // The seam is stored twice, so a ring has 21 vertices and a step of kSlices + 1 reaches
        // the same slice one ring down.
        for (int s = 0; s <= kSlices; ++s) {
            const float azimuth = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(kSlices);
            const glm::vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                              std::sin(polar) * std::sin(azimuth));
            m.vertices.push_back({n * 0.5f, n, cap});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < kSlices; ++s) {
            const uint32_t a = base + static_cast<uint32_t>(r * (kSlices + 1) + s);
            const uint32_t b = a + kSlices + 1;
            // At the poles a whole ring shares one point, so one triangle of each pair there has
            // no area.
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

void Cylinder(PrimitiveMesh& m) {
    const auto side = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= kSlices; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(kSlices);
        const glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
        m.vertices.push_back({n * 0.5f + glm::vec3(0, 0.5f, 0), n});
        m.vertices.push_back({n * 0.5f - glm::vec3(0, 0.5f, 0), n});
    }
    // Vertices come in pairs, top then bottom: a and a + 1 are this slice's, a + 2 and a + 3 the
    // next one's.
    for (uint32_t s = 0; s < kSlices; ++s) {
        const uint32_t a = side + s * 2;
        m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    for (float y : {0.5f, -0.5f}) {
        // The caps need rim vertices of their own, since their normals point up or down and the
        // side's point outwards.
        const glm::vec3 n(0.0f, y * 2.0f, 0.0f);
        const auto centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({glm::vec3(0, y, 0), n});
        for (int s = 0; s <= kSlices; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(kSlices);
            m.vertices.push_back({glm::vec3(std::cos(a) * 0.5f, y, std::sin(a) * 0.5f), n});
        }
        for (uint32_t s = 0; s < kSlices; ++s) {
            // Seen from below the rim runs the other way round, so the bottom fan swaps its two
            // rim indices to keep the winding.
            if (y > 0.0f)
                m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
            else
                m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
        }
    }
}

}  // namespace

PrimitiveMesh PrimitiveMesh::Make(engine::PrimitiveShape shape) {
    PrimitiveMesh m;
    using engine::PrimitiveShape;
    // A value outside these cases returns a mesh with both lists empty.
    switch (shape) {
    case PrimitiveShape::Box:
        Quad(m, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
        Quad(m, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0});
        Quad(m, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
        Quad(m, {0, -1, 0}, {1, 0, 0}, {0, 0, -1});
        Quad(m, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0});
        Quad(m, {0, 0, -1}, {1, 0, 0}, {0, 1, 0});
        break;
    case PrimitiveShape::Sphere:
        Sphere(m, false);
        break;
    case PrimitiveShape::Capsule:
        Sphere(m, true);
        break;
    case PrimitiveShape::Cylinder:
        Cylinder(m);
        break;
    case PrimitiveShape::Plane:
        // Two-sided by the shader; the plane sits at y = 0, its extents in x and z.
        m.vertices = {{{-0.5f, 0, -0.5f}, {0, 1, 0}},
                      {{0.5f, 0, -0.5f}, {0, 1, 0}},
                      {{0.5f, 0, 0.5f}, {0, 1, 0}},
                      {{-0.5f, 0, 0.5f}, {0, 1, 0}}};
        m.indices = {0, 1, 2, 0, 2, 3};
        break;
    }
    return m;
}

}  // namespace app
