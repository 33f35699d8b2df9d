#include "app/desktop/SceneRenderer.h"

#include "app/desktop/PrimitiveMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace app {

namespace {

// Locations shared by the mesh shader and the instance buffer's layout.
constexpr GLuint kModel = 3, kNormal = 7, kColor = 10, kEmission = 11, kCapsule = 12;
constexpr int kGlowDivisor = 4;
constexpr float kGlowStrength = 1.6f;
constexpr float kMinLinePixels = 4.0f;

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCap;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec3 iN0;
layout(location = 8) in vec3 iN1;
layout(location = 9) in vec3 iN2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in float iCapsule;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
void main() {
    vec3 p = aPos;
    vec3 n = aNormal;
    if (aCap != 0.0) {
        // Round caps of radius k/2 (unit space), the straight part taking the rest of the height.
        float k = clamp(iCapsule, 0.001, 1.0);
        p.y = aCap * (0.5 - 0.5 * k) + aPos.y * k;
        n.y = aNormal.y / k;
    }
    vec4 w = iModel * vec4(p, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(iN0, iN1, iN2) * n;
    vColor = iColor;
    vEmission = iEmission.rgb;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
uniform vec3 uLightDir;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oGlow;
void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorld);
    if (dot(n, v) < 0.0) n = -n;  // two-sided: planes, and the scene's mirrored axes
    vec3 l = -uLightDir;
    float diffuse = max(dot(n, l), 0.0);
    vec3 ambient = mix(vec3(0.30, 0.28, 0.33), vec3(0.52, 0.58, 0.68), 0.5 + 0.5 * n.y);
    float specular = pow(max(dot(n, normalize(l + v)), 0.0), 40.0) * 0.18;
    vec3 c = vColor.rgb * (ambient + diffuse * vec3(0.85, 0.82, 0.78)) + specular + vEmission;
    float fog = clamp((length(uCameraPos - vWorld) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fog *= fog;
    oColor = vec4(mix(c, uFogColor, fog), vColor.a);
    oGlow = vec4(vEmission * (1.0 - fog), vColor.a);
}
)";

const char* kSpriteVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aGlow;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
out float vGlow;
void main() {
    vColor = aColor;
    vUv = aUv;
    vGlow = aGlow;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kSpriteFs = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in float vGlow;
uniform int uShape;  // 0: a band across v (lines), 1: a soft disc (particles)
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oGlow;
void main() {
    float d = uShape == 0 ? abs(vUv.y) : length(vUv);
    float alpha = vColor.a * (1.0 - smoothstep(uShape == 0 ? 0.3 : 0.15, 1.0, d));
    if (alpha < 0.004) discard;
    // A beam is white-hot along its middle.
    vec3 c = uShape == 0 ? mix(vColor.rgb, vec3(1.0), 0.75 * (1.0 - smoothstep(0.0, 0.3, d))) : vColor.rgb;
    oColor = vec4(c, alpha);
    oGlow = vec4(vColor.rgb * vGlow, alpha);
}
)";

const char* kFullScreenVs = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kDownsampleFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;  // one texel of the source
out vec4 oColor;
void main() {
    // Four bilinear taps average a 4x4 block of the full-size glow.
    vec4 s = texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)) + texture(uSource, vUv + uTexel * vec2(1.0, -1.0)) +
             texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)) + texture(uSource, vUv + uTexel * vec2(1.0, 1.0));
    oColor = s * 0.25;
}
)";

const char* kBlurFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;  // one texel along the blur's axis
out vec4 oColor;
void main() {
    // Nine-tap Gaussian folded into five bilinear fetches.
    vec4 c = texture(uSource, vUv) * 0.2270270270;
    c += (texture(uSource, vUv + uStep * 1.3846153846) + texture(uSource, vUv - uStep * 1.3846153846)) * 0.3162162162;
    c += (texture(uSource, vUv + uStep * 3.2307692308) + texture(uSource, vUv - uStep * 3.2307692308)) * 0.0702702703;
    oColor = c;
}
)";

const char* kComposeFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uGlow;
uniform float uGlowStrength;
out vec4 oColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb + texture(uGlow, vUv).rgb * uGlowStrength;
    oColor = vec4(c, 1.0);
}
)";

GLuint Texture(glm::ivec2 size, GLenum internal, GLenum format, GLenum type, GLint filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), size.x, size.y, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

void InstanceAttributes() {
    const GLsizei stride = sizeof(float) * 34;  // SceneRenderer::Instance
    auto attribute = [&](GLuint location, GLint count, size_t floatOffset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(floatOffset * sizeof(float)));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint i = 0; i < 4; ++i) attribute(kModel + i, 4, i * 4);
    for (GLuint i = 0; i < 3; ++i) attribute(kNormal + i, 3, 16 + i * 3);
    attribute(kColor, 4, 25);
    attribute(kEmission, 4, 29);
    attribute(kCapsule, 1, 33);
}

}  // namespace


SceneRenderer::~SceneRenderer() {
    if (!ready_) return;
    DestroyTargets();
    for (Mesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &spriteVbo_);
    glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::Init() {
    if (!meshProgram_.Build("mesh", kMeshVs, kMeshFs) || !spriteProgram_.Build("sprite", kSpriteVs, kSpriteFs) ||
        !downsampleProgram_.Build("glow downsample", kFullScreenVs, kDownsampleFs) ||
        !blurProgram_.Build("glow blur", kFullScreenVs, kBlurFs) ||
        !composeProgram_.Build("compose", kFullScreenVs, kComposeFs))
        return false;

    glGenBuffers(1, &instanceVbo_);
    for (int s = 0; s < 5; ++s) {
        const PrimitiveMesh data = PrimitiveMesh::Make(static_cast<engine::PrimitiveShape>(s));
        Mesh& m = meshes_[static_cast<size_t>(s)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(PrimitiveMesh::Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(PrimitiveMesh::Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(PrimitiveMesh::Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(PrimitiveMesh::Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(PrimitiveMesh::Vertex, cap)));
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        InstanceAttributes();
    }

    glGenVertexArrays(1, &spriteVao_);
    glBindVertexArray(spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const GLsizei stride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteVertex, glow)));

    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

void SceneRenderer::DestroyTargets() {
    if (scene_.fbo) {
        glDeleteFramebuffers(1, &scene_.fbo);
        glDeleteTextures(1, &scene_.color);
        glDeleteTextures(1, &scene_.glow);
        glDeleteRenderbuffers(1, &scene_.depth);
        glDeleteFramebuffers(2, glowFbo_);
        glDeleteTextures(2, glowTex_);
    }
    scene_ = {};
    glowFbo_[0] = glowFbo_[1] = glowTex_[0] = glowTex_[1] = 0;
}

void SceneRenderer::EnsureTargets(glm::ivec2 size) {
    if (size == size_ && scene_.fbo) return;
    DestroyTargets();
    size_ = size;
    glGenFramebuffers(1, &scene_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    scene_.color = Texture(size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_.color, 0);
    scene_.glow = Texture(size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, scene_.glow, 0);
    glGenRenderbuffers(1, &scene_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_.depth);

    glowSize_ = glm::max(size / kGlowDivisor, glm::ivec2(1));
    glGenFramebuffers(2, glowFbo_);
    for (int i = 0; i < 2; ++i) {
        glowTex_[i] = Texture(glowSize_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glowTex_[i], 0);
    }
}

void SceneRenderer::Collect(const engine::World& world, const glm::mat4& view) {
    for (auto& list : opaque_) list.clear();
    transparent_.clear();
    for (const engine::MeshRenderer* r : world.FindObjectsOfType<engine::MeshRenderer>()) {
        const glm::mat4 model = r->modelMatrix();
        const glm::mat3 linear(model);
        const float det = glm::determinant(linear);
        if (!std::isfinite(det) || std::abs(det) < 1e-12f) continue;  // flattened to nothing
        const engine::Material& material = *r->sharedMaterial();
        Instance in{};
        std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
        const glm::mat3 normal = glm::inverseTranspose(linear);
        std::memcpy(in.normal, glm::value_ptr(normal), sizeof in.normal);
        std::memcpy(in.color, glm::value_ptr(material.color), sizeof in.color);
        const glm::vec4 emission = material.emissive() ? material.emissionColor : glm::vec4(0.0f);
        std::memcpy(in.emission, glm::value_ptr(emission), sizeof in.emission);
        const float radius = glm::length(glm::vec3(model[0])), height = glm::length(glm::vec3(model[1]));
        in.capsuleRatio = height > 0.0f ? radius / height : 1.0f;
        const int shape = static_cast<int>(r->shape);
        const bool mirrored = det < 0.0f;
        if (material.color.a >= 0.999f) {
            opaque_[static_cast<size_t>(shape * 2 + (mirrored ? 1 : 0))].push_back(in);
        } else if (material.color.a > 0.0f) {
            const glm::vec4 p = view * model[3];
            transparent_.push_back({shape, mirrored, p.z, in});
        }
    }
    // Far to near; view space looks down -z.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Transparent& a, const Transparent& b) { return a.depth < b.depth; });
}

void SceneRenderer::DrawMeshes(const glm::mat4& viewProj, glm::vec3 cameraPosition, glm::vec3 fogColor) {
    meshProgram_.Use();
    glUniformMatrix4fv(meshProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    const glm::vec3 light = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));
    glUniform3fv(meshProgram_.Uniform("uLightDir"), 1, glm::value_ptr(light));
    glUniform3fv(meshProgram_.Uniform("uCameraPos"), 1, glm::value_ptr(cameraPosition));
    glUniform3fv(meshProgram_.Uniform("uFogColor"), 1, glm::value_ptr(fogColor));
    glUniform2f(meshProgram_.Uniform("uFog"), 60.0f, 220.0f);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (size_t i = 0; i < opaque_.size(); ++i) {
        const auto& list = opaque_[i];
        if (list.empty()) continue;
        const size_t shape = i / 2;
        Cull(static_cast<int>(shape), i % 2 == 1);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(), GL_STREAM_DRAW);
        glBindVertexArray(meshes_[shape].vao);
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[shape].indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(list.size()));
    }
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Transparent& t : transparent_) {
            Cull(t.shape, t.mirrored);
            glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &t.instance, GL_STREAM_DRAW);
            glBindVertexArray(meshes_[static_cast<size_t>(t.shape)].vao);
            glDrawElementsInstanced(GL_TRIANGLES, meshes_[static_cast<size_t>(t.shape)].indexCount, GL_UNSIGNED_INT,
                                    nullptr, 1);
        }
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_CULL_FACE);
}

void SceneRenderer::Cull(int shape, bool mirrored) {
    // A plane is seen from both sides. The others wind clockwise round their outward normals in
    // the scene's own terms; the camera's mirror (the scene is left-handed) makes that
    // counter-clockwise on screen, and a mirrored object turns it back.
    if (shape == static_cast<int>(engine::PrimitiveShape::Plane)) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(mirrored ? GL_CW : GL_CCW);
}

void SceneRenderer::BuildLines(const engine::World& world, glm::vec3 cameraPosition, float unitsPerPixel) {
    lineVertices_.clear();
    for (const engine::LineRenderer* line : world.FindObjectsOfType<engine::LineRenderer>()) {
        const glm::vec4 color = line->color * line->sharedMaterial()->color;
        const int n = line->positionCount();
        for (int i = 0; i + 1 < n; ++i) {
            const glm::vec3 a = line->WorldPosition(i), b = line->WorldPosition(i + 1);
            const glm::vec3 along = b - a;
            const glm::vec3 mid = (a + b) * 0.5f;
            glm::vec3 side = glm::cross(along, cameraPosition - mid);
            const float length = glm::length(side);
            if (length < 1e-6f) continue;  // seen end-on, or a zero-length piece
            // The band is drawn twice the line's width, its outer half a soft halo, and never
            // thinner than a few pixels: a far laser still reads as a beam.
            const float distance = glm::length(cameraPosition - mid);
            const float width = std::max(line->width, kMinLinePixels * distance * unitsPerPixel) * 2.0f;
            side *= width * 0.5f / length;
            const SpriteVertex q[4] = {{a - side, color, {0, -1}, 1.0f},
                                       {b - side, color, {1, -1}, 1.0f},
                                       {b + side, color, {1, 1}, 1.0f},
                                       {a + side, color, {0, 1}, 1.0f}};
            lineVertices_.insert(lineVertices_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
            ++stats_.lines;
        }
    }
}

void SceneRenderer::BuildParticles(const engine::World& world, const glm::mat4& view) {
    particleVertices_.clear();
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    std::vector<engine::ParticleSystem::Billboard> billboards;
    for (const engine::ParticleSystem* system : world.FindObjectsOfType<engine::ParticleSystem>()) {
        billboards.clear();
        system->billboards(billboards);
        for (const auto& b : billboards) {
            const glm::vec3 r = right * (b.size * 0.5f), u = up * (b.size * 0.5f);
            const SpriteVertex q[4] = {{b.position - r - u, b.color, {-1, -1}, 0.6f},
                                       {b.position + r - u, b.color, {1, -1}, 0.6f},
                                       {b.position + r + u, b.color, {1, 1}, 0.6f},
                                       {b.position - r + u, b.color, {-1, 1}, 0.6f}};
            particleVertices_.insert(particleVertices_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
            ++stats_.particles;
        }
    }
}

void SceneRenderer::DrawSprites(const glm::mat4& viewProj, const std::vector<SpriteVertex>& vertices, int shape) {
    if (vertices.empty()) return;
    spriteProgram_.Use();
    glUniformMatrix4fv(spriteProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(spriteProgram_.Uniform("uShape"), shape);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glDepthMask(GL_TRUE);
}

void SceneRenderer::Glow(glm::ivec2 size) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    glViewport(0, 0, glowSize_.x, glowSize_.y);
    glActiveTexture(GL_TEXTURE0);

    glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[0]);
    downsampleProgram_.Use();
    glUniform1i(downsampleProgram_.Uniform("uSource"), 0);
    glUniform2f(downsampleProgram_.Uniform("uTexel"), 1.0f / static_cast<float>(size.x), 1.0f / static_cast<float>(size.y));
    glBindTexture(GL_TEXTURE_2D, scene_.glow);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    blurProgram_.Use();
    glUniform1i(blurProgram_.Uniform("uSource"), 0);
    const GLint step = blurProgram_.Uniform("uStep");
    glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[1]);
    glUniform2f(step, 1.0f / static_cast<float>(glowSize_.x), 0.0f);
    glBindTexture(GL_TEXTURE_2D, glowTex_[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[0]);
    glUniform2f(step, 0.0f, 1.0f / static_cast<float>(glowSize_.y));
    glBindTexture(GL_TEXTURE_2D, glowTex_[1]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneRenderer::Render(const engine::World& world, GLuint targetFramebuffer, glm::ivec2 size, glm::vec3 viewOffset) {
    if (!ready_ || size.x <= 0 || size.y <= 0) return;
    stats_ = {};
    EnsureTargets(size);

    const engine::Camera* camera = engine::Camera::main(world);
    const glm::vec4 background = camera ? camera->backgroundColor : glm::vec4(0.05f, 0.05f, 0.07f, 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, buffers);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    const float clearColor[4] = {background.r, background.g, background.b, 1.0f};
    const float clearGlow[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glClearBufferfv(GL_COLOR, 0, clearColor);
    glClearBufferfv(GL_COLOR, 1, clearGlow);
    glClear(GL_DEPTH_BUFFER_BIT);

    if (camera) {
        const glm::mat4 view = glm::translate(glm::mat4(1.0f), -viewOffset) * camera->viewMatrix();
        const glm::mat4 viewProj =
            camera->projectionMatrix(static_cast<float>(size.x) / static_cast<float>(size.y)) * view;
        const glm::vec3 cameraPosition = glm::vec3(glm::inverse(view)[3]);
        Collect(world, view);
        for (const auto& list : opaque_) stats_.meshes += static_cast<int>(list.size());
        stats_.meshes += static_cast<int>(transparent_.size());
        DrawMeshes(viewProj, cameraPosition, glm::vec3(background));
        BuildLines(world, cameraPosition,
                   2.0f * std::tan(glm::radians(camera->fieldOfView) * 0.5f) / static_cast<float>(size.y));
        BuildParticles(world, view);
        DrawSprites(viewProj, lineVertices_, 0);
        DrawSprites(viewProj, particleVertices_, 1);
    }

    Glow(size);

    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    glViewport(0, 0, size.x, size.y);
    composeProgram_.Use();
    glUniform1i(composeProgram_.Uniform("uScene"), 0);
    glUniform1i(composeProgram_.Uniform("uGlow"), 1);
    glUniform1f(composeProgram_.Uniform("uGlowStrength"), kGlowStrength);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glowTex_[0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace app
