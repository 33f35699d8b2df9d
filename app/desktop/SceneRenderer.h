#pragma once
#include "app/desktop/Gl.h"
#include "app/desktop/GlProgram.h"
#include "app/desktop/GlowRegions.h"
#include "app/desktop/GlyphAtlas.h"
#include "app/desktop/RenderQuality.h"
#include "app/desktop/RenderStats.h"
#include "app/desktop/SceneEffects.h"
#include "app/desktop/SceneLook.h"
#include "app/desktop/ShadowMap.h"
#include "app/desktop/SpriteVertex.h"

#include <array>
#include <filesystem>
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

// Draws every renderer of a world through its main camera, in the colours of the level's
// palette: a sky from zenith to horizon, the primitive shapes lit by the sun (with its shadow
// map) and a sky-and-ground hemisphere, the ground as a track with lanes and kerbs, distance fog
// into the horizon, the "_EMISSION" keyword as a glow that spills past the shape, sprites as
// emoji glyphs facing the camera, labels painted on their objects, lines as glowing bands and
// particle systems as soft billboards, plus the window's own effects (SceneEffects). The scene
// goes to a multisampled off-screen target (colour and glow), the glow is blurred at a quarter of
// the size, and both are composed onto the given framebuffer, so a screenshot and the window show
// the same picture.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs the GL context current. False (with a log line) when the shaders do not build. The
    // look tables and fonts come from `contentFolder`; a missing one logs a line and draws without.
    bool Init(const std::filesystem::path& contentFolder, RenderQuality quality = RenderQuality::Auto);
    // `viewOffset` moves the camera in its own space (the vibration's shake) for this frame only.
    void Render(const engine::World& world, GLuint targetFramebuffer, glm::ivec2 size,
                glm::vec3 viewOffset = glm::vec3(0.0f));

    const RenderStats& lastStats() const { return stats_; }
    // Wait for the GPU after each pass and time it into lastStats().passSeconds (for profiling:
    // the waits cost the overlap a frame otherwise has).
    void ProfilePasses(bool on) { profilePasses_ = on; }
    RenderQuality quality() const { return quality_; }
    // The atlas of emoji and label glyphs (the UI may draw from it too) and its texture.
    GlyphAtlas& atlas() { return atlas_; }
    GLuint atlasTexture() const { return atlasTexture_; }

private:
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float emission[4];
        float capsuleRatio;  // radius over half-height, for round caps
    };
    // How a shape's surface is painted: its material's colour, the level's ground (a track with
    // lanes and kerbs, casting no shadow) or the finish (the catch wall past the last strip).
    enum class Surface { Plain, Ground, Finish };
    struct Transparent {
        int shape;
        bool mirrored;
        float depth;
        Instance instance;
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    // Where the scene is drawn (multisampled when the quality asks) and, when it is, the
    // single-sampled copy the glow and composition read.
    struct Target {
        GLuint fbo = 0;
        GLuint color = 0, glow = 0, depth = 0;  // textures, or renderbuffers when multisampled
        GLuint resolveFbo = 0, resolveColor = 0, resolveGlow = 0;
    };

    void EnsureTargets(glm::ivec2 size);
    void DestroyTargets();
    void Collect(const engine::World& world, const glm::mat4& view);
    void AddInstance(const glm::mat4& model, glm::vec4 color, glm::vec4 emission, int shape, Surface surface,
                     const glm::mat4& view);
    void AddJoints(const engine::World& world, const glm::mat4& view);
    void DrawShadows();
    void DrawSky(const glm::mat4& viewProj, glm::vec3 cameraPosition);
    void DrawMeshes(const glm::mat4& viewProj, glm::vec3 cameraPosition);
    void MeshUniforms(const GlProgram& program, const glm::mat4& viewProj, glm::vec3 cameraPosition) const;
    static void Cull(int shape, bool mirrored);
    void DrawSprites(const glm::mat4& viewProj, const std::vector<SpriteVertex>& vertices, int shape);
    void BuildLines(const engine::World& world, glm::vec3 cameraPosition, float unitsPerPixel);
    void BuildParticles(const engine::World& world, const glm::mat4& view);
    void BuildSprites(const engine::World& world, const glm::mat4& view);
    void BuildLabels(const engine::World& world);
    void UploadAtlas();
    void Resolve(glm::ivec2 size);
    void FindGlowRegions(const glm::mat4& viewProj, glm::ivec2 size);
    void Glow(glm::ivec2 size);
    void Present(GLuint targetFramebuffer, glm::ivec2 size);
    const Palette& CurrentPalette(const engine::World& world) const;

    GlProgram meshProgram_, groundProgram_, finishProgram_, depthProgram_, skyProgram_, downsampleProgram_, blurProgram_,
        glowAddProgram_;
    std::array<GlProgram, 4> spritePrograms_;  // by shape: band, disc, glyph, flame
    std::array<Mesh, 5> meshes_{};
    GLuint instanceVbo_ = 0;
    GLuint spriteVao_ = 0, spriteVbo_ = 0;
    GLuint emptyVao_ = 0;  // full-screen passes make their triangle from the vertex id

    RenderQuality quality_ = RenderQuality::High;
    QualitySettings settings_;
    ShadowMap shadow_;
    SceneLook look_;
    GlyphAtlas atlas_{1024};
    int emojiFont_ = -1, textFont_ = -1;
    GLuint atlasTexture_ = 0;
    uint64_t atlasRevision_ = 0;
    SceneEffects effects_;
    const Palette* palette_ = nullptr;

    Target scene_;
    GLuint glowFbo_[2] = {0, 0};
    GLuint glowTex_[2] = {0, 0};
    glm::ivec2 size_{0, 0};
    glm::ivec2 glowSize_{0, 0};
    std::vector<GlowRegions::Rect> glowRects_;  // this frame's, in pixels

    // By shape, then mirrored (a negative scale turns the winding round).
    std::array<std::vector<Instance>, 10> opaque_;
    std::array<std::vector<Instance>, 10> ground_;  // drawn, but casts no shadow
    std::array<std::vector<Instance>, 10> finish_;
    std::vector<Instance> shadowOnly_;              // spheres standing in for sprites in the sun's view
    std::vector<Transparent> transparent_;
    std::vector<SpriteVertex> lineVertices_, particleVertices_, glyphVertices_, flameVertices_;
    RenderStats stats_;
    bool ready_ = false;
    bool profilePasses_ = false;
};

}  // namespace app
