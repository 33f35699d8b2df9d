#pragma once
#include "app/desktop/Gl.h"
#include "app/desktop/GlProgram.h"
#include "app/desktop/RenderStats.h"

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace app {

// Draws every renderer of a world through its main camera: the primitive shapes lit with their
// materials' colours, the "_EMISSION" keyword as a glow that spills past the shape, lines as
// thick glowing bands and particle systems as soft billboards. The scene goes to an off-screen
// target first (colour and glow), the glow is blurred at a quarter of the size, and both are
// composed onto the given framebuffer, so a screenshot and the window show the same picture.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs the GL context current. False (with a log line) when the shaders do not build.
    bool Init();
    // `viewOffset` moves the camera in its own space (the vibration's shake) for this frame only.
    void Render(const engine::World& world, GLuint targetFramebuffer, glm::ivec2 size, glm::vec3 viewOffset = glm::vec3(0.0f));

    const RenderStats& lastStats() const { return stats_; }

private:
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float emission[4];
        float capsuleRatio;  // radius over half-height, for round caps
    };
    struct Transparent {
        int shape;
        bool mirrored;
        float depth;
        Instance instance;
    };
    struct SpriteVertex {
        glm::vec3 position;
        glm::vec4 color;
        glm::vec2 uv;
        float glow;
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Target {
        GLuint fbo = 0;
        GLuint color = 0, glow = 0, depth = 0;
    };

    void EnsureTargets(glm::ivec2 size);
    void DestroyTargets();
    void Collect(const engine::World& world, const glm::mat4& view);
    void DrawMeshes(const glm::mat4& viewProj, glm::vec3 cameraPosition, glm::vec3 fogColor);
    static void Cull(int shape, bool mirrored);
    void DrawSprites(const glm::mat4& viewProj, const std::vector<SpriteVertex>& vertices, int shape);
    void BuildLines(const engine::World& world, glm::vec3 cameraPosition, float unitsPerPixel);
    void BuildParticles(const engine::World& world, const glm::mat4& view);
    void Glow(glm::ivec2 size);

    GlProgram meshProgram_, spriteProgram_, downsampleProgram_, blurProgram_, composeProgram_;
    std::array<Mesh, 5> meshes_{};
    GLuint instanceVbo_ = 0;
    GLuint spriteVao_ = 0, spriteVbo_ = 0;
    GLuint emptyVao_ = 0;  // full-screen passes make their triangle from the vertex id

    Target scene_;
    GLuint glowFbo_[2] = {0, 0};
    GLuint glowTex_[2] = {0, 0};
    glm::ivec2 size_{0, 0};
    glm::ivec2 glowSize_{0, 0};

    // By shape, then mirrored (a negative scale turns the winding round).
    std::array<std::vector<Instance>, 10> opaque_;
    std::vector<Transparent> transparent_;
    std::vector<SpriteVertex> lineVertices_, particleVertices_;
    RenderStats stats_;
    bool ready_ = false;
};

}  // namespace app
