/*
 * Draws one frame of the world with OpenGL into its own targets and copies the result to the
 * caller's framebuffer. Init has to succeed first; until then Render returns at once. Each frame
 * sorts the world's shapes into instance lists by surface, shape and mirroring, then draws
 * shadows, meshes, sky and sprite quads, resolves the multisampling, adds the glow and presents.
 * The lists, palette pointer and culling planes are members filled early in Render and read by the
 * later passes, so the order of its calls matters. GL state is shared between passes too, and
 * several rely on what the one before left set.
 */
#include "app/desktop/SceneRenderer.h"

#include "app/desktop/PrimitiveMesh.h"
#include "app/desktop/SceneShaders.h"
#include "engine/core/Log.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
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

using namespace shaders;

// Per side: a 1280 by 720 picture is blurred at 320 by 180, a sixteenth of the pixels.
constexpr int kGlowDivisor = 4;
constexpr float kGlowStrength = 1.6f;
constexpr int kGlowReach = 28;  // pixels round a glowing shape its blurred glow can reach
constexpr float kMinLinePixels = 4.0f;
constexpr int kEmojiPixels = 109;  // the colour font's own strike
constexpr int kLabelPixels = 64;
constexpr const char* kLabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Points from the sun towards the scene, hence the negative y. The shadow map and the shaders take
// the same vector, so shading and shadows agree.
const glm::vec3 kSunDirection = glm::normalize(glm::vec3(0.45f, -1.0f, 0.35f));
constexpr float kShadowRadius = 22.0f;  // half the side of the sun's square, metres
constexpr float kShadowAhead = 12.0f;   // its centre, this far along the camera's view
constexpr float kLabelLift = 0.06f;     // above the labelled object's centre plane
constexpr float kJointLength = 0.7f;    // a joint's collar, as a share of the gap between centres
constexpr float kJointWidth = 0.55f;    // its diameter, as a share of the thinner part's

// Leaves the new texture bound on the active unit. It has no mipmaps, so `filter` must be one that
// does not ask for them, and its contents are undefined until something is drawn into it.
GLuint Texture(glm::ivec2 size, GLenum internal, GLenum format, GLenum type, GLint filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), size.x, size.y, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamped so that reads past one edge do not bring in the opposite one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// A framebuffer's attachments must agree on their sample count, so colour, glow and depth are made
// with the same `samples`.
GLuint Renderbuffer(glm::ivec2 size, int samples, GLenum format) {
    GLuint r = 0;
    glGenRenderbuffers(1, &r);
    glBindRenderbuffer(GL_RENDERBUFFER, r);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    return r;
}

// Records the layout of Instance in the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER; both must be bound before the call.
void InstanceAttributes() {
    // 16 model + 9 normal + 4 colour + 4 emission + 1 capsule ratio = 34 floats. A change to
    // Instance has to be repeated here and in the offsets below.
    const GLsizei stride = sizeof(float) * 34;  // SceneRenderer::Instance
    auto attribute = [&](GLuint location, GLint count, size_t floatOffset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(floatOffset * sizeof(float)));
        // Advances once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    // A matrix attribute takes one location per column: the model's four start at floats 0, 4, 8
    // and 12, the normal matrix's three at 16, 19 and 22.
    for (GLuint i = 0; i < 4; ++i) attribute(kModel + i, 4, i * 4);
    for (GLuint i = 0; i < 3; ++i) attribute(kNormal + i, 3, 16 + i * 3);
    attribute(kColor, 4, 25);
    attribute(kEmission, 4, 29);
    attribute(kCapsule, 1, 33);
}

// Translucent over what is there; the picture stays opaque (a screenshot keeps its alpha).
void BlendOver() { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE); }

void InvSize(const GlProgram& p, glm::ivec2 size) {
    glUniform2f(p.Uniform("uInvSize"), 1.0f / static_cast<float>(size.x), 1.0f / static_cast<float>(size.y));
}

void Uniform3(const GlProgram& p, const char* name, glm::vec3 v) {
    glUniform3fv(p.Uniform(name), 1, glm::value_ptr(v));
}

void PaletteUniforms(const GlProgram& p, const Palette& palette) {
    Uniform3(p, "uSkyTop", palette.skyTop);
    Uniform3(p, "uHorizon", palette.skyHorizon);
    Uniform3(p, "uSun", palette.sun);
    Uniform3(p, "uLightDir", kSunDirection);
}

// A view volume's six sides as planes with unit normals pointing in.
std::array<glm::vec4, 6> SidesOf(const glm::mat4& viewProj) {
    const glm::mat4 t = glm::transpose(viewProj);  // its rows as columns
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z. The fourth row
    // plus or minus another row, dotted with the point, is therefore not negative on the inner
    // side.
    std::array<glm::vec4, 6> sides{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // With unit normals the dot product is a distance in world units, which Overlaps can compare
    // with a radius.
    for (glm::vec4& side : sides) side /= glm::length(glm::vec3(side));
    return sides;
}

// Errs towards drawing: a sphere is dropped only when it lies wholly behind one side, so one just
// outside a corner may still pass.
bool Overlaps(const std::array<glm::vec4, 6>& sides, glm::vec3 centre, float radius) {
    for (const glm::vec4& side : sides)
        if (glm::dot(glm::vec3(side), centre) + side.w < -radius) return false;
    return true;
}

// A model matrix whose unit y axis runs from `a` to `b`, `width` across.
glm::mat4 Between(glm::vec3 a, glm::vec3 b, float length, float width) {
    // The points must be apart, or this divides by zero; AddJoints turns away gaps under 0.05.
    const glm::vec3 y = glm::normalize(b - a);
    // The helper must not be parallel to y, or the cross product vanishes: a vertical link takes
    // the x axis instead.
    const glm::vec3 helper = std::abs(y.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 x = glm::normalize(glm::cross(helper, y));
    // x, y and z form a right-handed set, so the determinant is positive and AddInstance does not
    // take the collar for a mirrored shape.
    const glm::vec3 z = glm::cross(x, y);
    return glm::mat4(glm::vec4(x * width, 0), glm::vec4(y * length, 0), glm::vec4(z * width, 0),
                     glm::vec4((a + b) * 0.5f, 1));
}

}  // namespace

// Needs the GL context to be current still. ready_ is set at the end of Init, whose one failing
// return comes before the buffers below are made.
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
    if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
}

// Needs a current GL context. Only a shader that does not build makes it fail; a missing shadow
// map, font or look table is logged and the scene is drawn without it.
bool SceneRenderer::Init(const std::filesystem::path& contentFolder, RenderQuality quality) {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // A driver that gives no name is treated as an empty one, which matches no software renderer.
    quality_ = ResolveRenderQuality(quality, renderer ? renderer : "");
    settings_ = SettingsFor(quality_);

    const std::string taps = "#define SHADOW_TAPS " + std::to_string(settings_.shadowTaps) + "\n";
    // Only the finish wall's surface needs the shape's own axes: the other programs leave them out.
    const std::string vs = Variant(kMeshVs, "#define FINISH 0\n"), finishVs = Variant(kMeshVs, "#define FINISH 1\n");
    auto surface = [&](const char* defines) { return Variant(kMeshFs, taps + defines); };
    // The chain stops at the first program that does not build.
    bool built =
        meshProgram_.Build("mesh", vs.c_str(), surface("#define GROUND 0\n#define FINISH 0\n").c_str()) &&
        groundProgram_.Build("ground", vs.c_str(), surface("#define GROUND 1\n#define FINISH 0\n").c_str()) &&
        finishProgram_.Build("finish", finishVs.c_str(), surface("#define GROUND 0\n#define FINISH 1\n").c_str()) &&
        depthProgram_.Build("shadow depth", Variant(kDepthVs, "").c_str(), kDepthFs) &&
        skyProgram_.Build("sky", kSkyVs, kSkyFs) &&
        downsampleProgram_.Build("glow downsample", kFullScreenVs, kDownsampleFs) &&
        blurProgram_.Build("glow blur", kFullScreenVs, kBlurFs) &&
        glowAddProgram_.Build("glow add", kFullScreenVs, kGlowAddFs);
    // The index doubles as SHAPE in the shader and as the last argument of DrawSprites: 0 for
    // lines, 1 for soft discs, 2 for glyphs, 3 for flames.
    for (int shape = 0; shape < 4 && built; ++shape)
        built = spritePrograms_[static_cast<size_t>(shape)].Build(
            "sprite", kSpriteVs, Variant(kSpriteFs, "#define SHAPE " + std::to_string(shape) + "\n").c_str());
    if (!built) return false;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Lowered before the first EnsureTargets, which allocates with this count: a wish for 4 on a
    // driver that offers 2 gives 2.
    settings_.samples = std::min(settings_.samples, static_cast<int>(maxSamples));
    if (!shadow_.Init(settings_.shadowResolution)) {
        engine::Log::Warning("Desktop: no shadow map on this driver; drawing without shadows");
        settings_.shadowTaps = 0;
    }
    engine::Log::Info(std::string("Desktop renderer: ") + (renderer ? renderer : "unknown") + ", quality " +
                      RenderQualityName(quality_) + " (" + std::to_string(settings_.samples) + "x multisampling, " +
                      std::to_string(settings_.shadowResolution) + "-texel shadows)");

    look_.Load(contentFolder);
    const engine::Result<int> emoji = atlas_.LoadFont(look_.emojiFont(), kEmojiPixels);
    // -1 stands for no font; BuildSprites and BuildLabels test for it before they touch the atlas.
    emojiFont_ = emoji ? *emoji : -1;
    if (!emoji) engine::Log::Warning("Desktop: emoji font " + emoji.error() + "; pickups are drawn without faces");
    // Asked for once here, so a sprite without a glyph is reported at the start; BuildSprites
    // skips it silently in each frame.
    for (const auto& [name, glyph] : look_.sprites())
        if (emojiFont_ >= 0 && !atlas_.Get(emojiFont_, glyph))
            engine::Log::Warning("Desktop: the emoji font has no glyph for sprite '" + name + "'");
    const engine::Result<int> labels = atlas_.LoadFont(kLabelFont, kLabelPixels);
    textFont_ = labels ? *labels : -1;
    if (!labels)
        engine::Log::Warning("Desktop: label font " + labels.error() + "; labels are not drawn");
    else
        atlas_.Prepare(textFont_, "x0123456789");

    // One buffer carries the instances of all five meshes. Each draw refills it from the start, so
    // the offsets recorded in the vertex arrays stay valid.
    glGenBuffers(1, &instanceVbo_);
    // The loop number is the PrimitiveShape value and the index into meshes_, the same index
    // AddInstance and the draw calls use. A new shape needs a larger bound here.
    for (int s = 0; s < 5; ++s) {
        const PrimitiveMesh data = PrimitiveMesh::Make(static_cast<engine::PrimitiveShape>(s));
        Mesh& m = meshes_[static_cast<size_t>(s)];
        glGenVertexArrays(1, &m.vao);
        // Bound before the rest, since the vertex array records both the attribute pointers and
        // the index buffer bound while it is current.
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(PrimitiveMesh::Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(PrimitiveMesh::Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(PrimitiveMesh::Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(PrimitiveMesh::Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(PrimitiveMesh::Vertex, cap)));
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        // An attribute pointer keeps the buffer that was bound when it was set. The mesh
        // attributes above hold on to m.vbo, and those set next read the instance buffer.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        InstanceAttributes();
    }

    // One vertex array and one buffer serve all sprite quads; DrawSprites refills the buffer for
    // each list.
    glGenVertexArrays(1, &spriteVao_);
    glBindVertexArray(spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const GLsizei stride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, glow)));

    // Full-screen passes read no attributes, but a core profile still wants a vertex array bound
    // in order to draw.
    glGenVertexArrays(1, &emptyVao_);
    // Unbound so that later buffer bindings cannot change the last array's record.
    glBindVertexArray(0);
    glGenTextures(1, &atlasTexture_);
    UploadAtlas();
    ready_ = true;
    return true;
}

void SceneRenderer::UploadAtlas() {
    // Revision 0 never counts as up to date, so the first call still gives the texture its
    // storage.
    if (atlasRevision_ == atlas_.revision() && atlasRevision_ != 0) return;
    atlasRevision_ = atlas_.revision();
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Specifies the whole texture again rather than a part, so the atlas may have a new side
    // length.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas_.side(), atlas_.side(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 atlas_.rgba().data());
    // Made again after each upload, since the minifying filter reads the smaller levels and they
    // would otherwise show the old glyphs.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Works from settings_.samples to tell renderbuffers from textures, so the count must be the one
// the targets were made with.
void SceneRenderer::DestroyTargets() {
    if (scene_.fbo) {
        glDeleteFramebuffers(1, &scene_.fbo);
        if (settings_.samples > 0) {
            glDeleteRenderbuffers(1, &scene_.color);
            glDeleteRenderbuffers(1, &scene_.glow);
            glDeleteFramebuffers(1, &scene_.resolveFbo);
            glDeleteTextures(1, &scene_.resolveColor);
            glDeleteTextures(1, &scene_.resolveGlow);
        } else {
            // Without multisampling resolveColor and resolveGlow are the same textures as color
            // and glow, so they are deleted once, here.
            glDeleteTextures(1, &scene_.color);
            glDeleteTextures(1, &scene_.glow);
        }
        glDeleteRenderbuffers(1, &scene_.depth);
        glDeleteFramebuffers(2, glowFbo_);
        glDeleteTextures(2, glowTex_);
    }
    // The zeroed fbo tells EnsureTargets to build anew and makes a second call harmless.
    scene_ = {};
    glowFbo_[0] = glowFbo_[1] = glowTex_[0] = glowTex_[1] = 0;
}

// Keeps the targets while the size stays the same; a resize replaces them all, together with the
// smaller glow pair.
void SceneRenderer::EnsureTargets(glm::ivec2 size) {
    if (size == size_ && scene_.fbo) return;
    DestroyTargets();
    size_ = size;
    glGenFramebuffers(1, &scene_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    if (settings_.samples > 0) {
        scene_.color = Renderbuffer(size, settings_.samples, GL_RGBA8);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene_.color);
        scene_.glow = Renderbuffer(size, settings_.samples, GL_RGBA8);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, scene_.glow);
        scene_.depth = Renderbuffer(size, settings_.samples, GL_DEPTH_COMPONENT24);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_.depth);
        // Multisampled renderbuffers cannot be sampled by a shader, so Resolve copies them into
        // these plain textures for the glow passes.
        glGenFramebuffers(1, &scene_.resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.resolveFbo);
        scene_.resolveColor = Texture(size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_.resolveColor, 0);
        scene_.resolveGlow = Texture(size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, scene_.resolveGlow, 0);
    } else {
        scene_.color = Texture(size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_.color, 0);
        scene_.glow = Texture(size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, scene_.glow, 0);
        glGenRenderbuffers(1, &scene_.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, scene_.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_.depth);
        // Lets Glow read resolveGlow in both cases. resolveFbo stays 0 here, which is how Glow and
        // Present know to use fbo instead.
        scene_.resolveColor = scene_.color;
        scene_.resolveGlow = scene_.glow;
    }

    // At least one pixel a side: a picture 3 pixels wide would otherwise give 3 / 4 = 0, which is
    // no valid target.
    glowSize_ = glm::max(size / kGlowDivisor, glm::ivec2(1));
    // A pair, because the blur reads one while it writes the other.
    glGenFramebuffers(2, glowFbo_);
    for (int i = 0; i < 2; ++i) {
        glowTex_[i] = Texture(glowSize_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glowTex_[i], 0);
    }
}

// Turns one shape into an Instance and files it in the lists of the passes that need it.
// viewSides_ and sunSides_ must already belong to this frame.
void SceneRenderer::AddInstance(const glm::mat4& model, glm::vec4 color, glm::vec4 emission, int shape, Surface surface,
                                const glm::mat4& view) {
    const glm::mat3 linear(model);
    // A determinant of zero has no inverse for the normal matrix, and its sign tells whether the
    // shape is mirrored. The finite test also drops matrices holding NaN or infinity.
    const float det = glm::determinant(linear);
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return;  // flattened to nothing
    Instance in{};
    std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
    // The inverse transpose keeps normals perpendicular under uneven scaling: a shape stretched by
    // 2 in x has the x part of its normals halved.
    const glm::mat3 normal = glm::inverseTranspose(linear);
    std::memcpy(in.normal, glm::value_ptr(normal), sizeof in.normal);
    std::memcpy(in.color, glm::value_ptr(color), sizeof in.color);
    std::memcpy(in.emission, glm::value_ptr(emission), sizeof in.emission);
    // Lengths of the x and y columns, so the ratio is width to height: scales of 1 and 2 give 0.5.
    const float radius = glm::length(glm::vec3(model[0])), height = glm::length(glm::vec3(model[1]));
    in.capsuleRatio = height > 0.0f ? radius / height : 1.0f;
    const bool mirrored = det < 0.0f;
    // Two buckets per shape: shape 3 goes to 6, or to 7 when mirrored. DrawMeshes takes this apart
    // with / 2 and % 2.
    const size_t bucket = static_cast<size_t>(shape * 2 + (mirrored ? 1 : 0));
    // Round the unit shape: half its box's diagonal. What neither the camera nor the sun sees is
    // left out of their passes (a software renderer still shades every vertex sent to it).
    const glm::vec3 centre(model[3]);
    // Scales of 2, 4 and 4 give half of sqrt(4 + 16 + 16), which is 3.
    const float reach = 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                         glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                         glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
    const bool seen = Overlaps(viewSides_, centre, reach);
    if (color.a >= 0.999f) {
        // Tested against the sun's volume and not the camera's, because a shape out of sight can
        // still throw its shadow into view. The ground and translucent shapes cast none.
        if (surface != Surface::Ground && Overlaps(sunSides_, centre, reach))
            casters_[static_cast<size_t>(shape)].push_back(in);
        if (seen)
            (surface == Surface::Ground   ? ground_
             : surface == Surface::Finish ? finish_
                                          : opaque_)[bucket]
                .push_back(in);
    } else if (color.a > 0.0f && seen) {
        // The centre's depth in view space stands for the whole shape when Collect sorts.
        const glm::vec4 p = view * model[3];
        transparent_.push_back({shape, mirrored, p.z, in});
    }
}

// Refills the instance lists for this frame. It reads palette_, so Render sets that first.
void SceneRenderer::Collect(const engine::World& world, const glm::mat4& view) {
    for (auto& list : opaque_) list.clear();
    for (auto& list : ground_) list.clear();
    for (auto& list : finish_) list.clear();
    for (auto& list : casters_) list.clear();
    // Emptied here but filled by BuildSprites, which therefore has to run after Collect.
    shadowOnly_.clear();
    transparent_.clear();
    for (const engine::MeshRenderer* r : world.FindObjectsOfType<engine::MeshRenderer>()) {
        const engine::Material& material = *r->sharedMaterial();
        glm::vec4 color = material.color;
        glm::vec4 emission = material.emissive() ? material.emissionColor : glm::vec4(0.0f);
        // A labelled tile (an end-zone strip) wears its label's colour, dim until it is lit.
        if (const auto* label = r->GetComponent<engine::TextLabel>()) {
            // The label's colour replaces the material's, alpha included: with alpha 1 the tile
            // goes to the opaque list. A red of 1.0 is drawn as 0.62 while unlit.
            color = glm::vec4(glm::vec3(label->color) * (material.emissive() ? 1.0f : 0.62f), 1.0f);
            emission = material.emissive() ? glm::vec4(glm::vec3(label->color) * 0.3f, 1.0f) : glm::vec4(0.0f);
        }
        Surface surface = Surface::Plain;
        // The tag decides which program draws the shape; anything without one of the two tags is
        // plain.
        if (r->CompareTag("Ground")) {
            surface = Surface::Ground;
        } else if (r->CompareTag("FinishWall")) {
            // Its frame glows in the palette's kerb colour.
            surface = Surface::Finish;
            emission = glm::vec4(palette_->edge * 0.8f, 1.0f);
        }
        AddInstance(r->modelMatrix(), color, emission, static_cast<int>(r->shape), surface, view);
    }
    AddJoints(world, view);
    // Far to near; view space looks down -z.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Transparent& a, const Transparent& b) { return a.depth < b.depth; });
}

void SceneRenderer::AddJoints(const engine::World& world, const glm::mat4& view) {
    // A chain reads as links: a darker collar where each drawn part joins the one before it.
    for (const engine::ConfigurableJoint* joint : world.FindObjectsOfType<engine::ConfigurableJoint>()) {
        const engine::Rigidbody* other = joint->connectedBody.get();
        // A joint without a connected body has no second end to draw to.
        if (!other) continue;
        const auto* a = joint->GetComponent<engine::MeshRenderer>();
        const auto* b = other->GetComponent<engine::MeshRenderer>();
        if (!a || !b) continue;
        const glm::vec3 pa = joint->transform().position(), pb = other->transform().position();
        const float gap = glm::length(pb - pa);
        // Under 0.05 the direction between the centres is too uncertain to build an axis from;
        // over 2 metres the parts are too far apart for a collar.
        if (gap < 0.05f || gap > 2.0f) continue;
        // For a gap of 1 metre and a thinner part 0.4 wide, the collar is 0.7 long and 0.22
        // across.
        const float width = std::min(a->unitScale().x, b->unitScale().x) * kJointWidth;
        const glm::vec4 c = a->sharedMaterial()->color;
        // The unit cylinder stands along y, the axis Between lays from one centre to the other.
        // Alpha 1 keeps the collar out of the sorted list.
        AddInstance(Between(pa, pb, gap * kJointLength, width), glm::vec4(glm::vec3(c) * 0.45f, 1.0f), glm::vec4(0.0f),
                    static_cast<int>(engine::PrimitiveShape::Cylinder), Surface::Plain, view);
    }
}

// Draws depth only, as seen from the sun. It needs the lists of both Collect and BuildSprites, and
// Render binds the scene's own framebuffer again afterwards.
void SceneRenderer::DrawShadows() {
    // Zero taps means there is no shadow map to draw into.
    if (settings_.shadowTaps == 0) return;
    shadow_.BeginPass();
    depthProgram_.Use();
    glUniformMatrix4fv(depthProgram_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(shadow_.viewProj()));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Both sides are drawn, so flat shapes cast from either side and mirrored ones need no buckets
    // of their own.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the sun, so that lit surfaces do not shadow
    // themselves through rounding.
    glPolygonOffset(1.5f, 2.0f);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    auto draw = [&](size_t shape, const std::vector<Instance>& list) {
        if (list.empty()) return;
        // Giving the buffer new contents as a whole lets the driver hand out fresh storage while
        // an earlier draw still reads the old.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(meshes_[shape].vao);
        ++stats_.drawCalls;
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[shape].indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(list.size()));
    };
    // casters_ is indexed by shape alone, unlike the mesh lists with their two buckets per shape.
    for (size_t i = 0; i < casters_.size(); ++i) draw(i, casters_[i]);
    // The balls that stand in for the emoji sprites.
    draw(static_cast<size_t>(engine::PrimitiveShape::Sphere), shadowOnly_);
    // Switched off again, or the offset would shift the depth of the visible meshes as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::DrawSky(const glm::mat4& viewProj, glm::vec3 cameraPosition) {
    // After the opaque shapes, on the far plane: only the sky that shows is shaded.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is 1, which is also the far plane's depth, so GL_LESS would reject the sky
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    // The sky leaves the depth buffer as the meshes made it, and the sprites drawn next are tested
    // against that.
    glDepthMask(GL_FALSE);
    skyProgram_.Use();
    InvSize(skyProgram_, size_);
    glUniformMatrix4fv(skyProgram_.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    Uniform3(skyProgram_, "uCameraPos", cameraPosition);
    PaletteUniforms(skyProgram_, *palette_);
    glBindVertexArray(emptyVao_);
    ++stats_.drawCalls;
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Back to the values the other passes expect, as they do not set the depth function
    // themselves.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

// Leaves the program in use, so the caller can draw straight away. It is called once per program
// and frame, since uniforms belong to a program and not to the context.
void SceneRenderer::MeshUniforms(const GlProgram& program, const glm::mat4& viewProj, glm::vec3 cameraPosition) const {
    const Palette& p = *palette_;
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(program.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(shadow_.viewProj()));
    Uniform3(program, "uCameraPos", cameraPosition);
    PaletteUniforms(program, p);
    Uniform3(program, "uGround", p.ground);
    Uniform3(program, "uTrack", p.track);
    Uniform3(program, "uLines", p.lines);
    Uniform3(program, "uEdge", p.edge);
    glUniform2f(program.Uniform("uFog"), p.fogStart, p.fogEnd);
    // The lower bound of 1 avoids a division by zero when there is no shadow map.
    glUniform1f(program.Uniform("uShadowTexel"), 1.0f / static_cast<float>(std::max(shadow_.resolution(), 1)));
    // Texture unit 2, where DrawMeshes binds the shadow map; the two numbers must change together.
    glUniform1i(program.Uniform("uShadow"), 2);
    InvSize(program, size_);
}

void SceneRenderer::DrawMeshes(const glm::mat4& viewProj, glm::vec3 cameraPosition) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture());
    // Back to unit 0, because Texture and UploadAtlas bind on whichever unit is active and would
    // otherwise replace the shadow map there.
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    auto draw = [&](size_t bucket, const std::vector<Instance>& list) {
        if (list.empty()) return;
        // Bucket 7 is shape 3, mirrored.
        const size_t shape = bucket / 2;
        Cull(static_cast<int>(shape), bucket % 2 == 1);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(meshes_[shape].vao);
        ++stats_.drawCalls;
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[shape].indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(list.size()));
    };
    // Near things first, so the ground's pattern is shaded only where nothing stands in front.
    MeshUniforms(meshProgram_, viewProj, cameraPosition);
    for (size_t i = 0; i < opaque_.size(); ++i) draw(i, opaque_[i]);
    MeshUniforms(finishProgram_, viewProj, cameraPosition);
    for (size_t i = 0; i < finish_.size(); ++i) draw(i, finish_[i]);
    MeshUniforms(groundProgram_, viewProj, cameraPosition);
    for (size_t i = 0; i < ground_.size(); ++i) draw(i, ground_[i]);
    if (!transparent_.empty()) {
        // The program still holds the uniforms set for the opaque round, so it only has to be made
        // current.
        meshProgram_.Use();
        glEnable(GL_BLEND);
        BlendOver();
        // Translucent shapes are tested against the opaque ones but store no depth, so a near one
        // cannot cut out another behind it.
        glDepthMask(GL_FALSE);
        for (const Transparent& t : transparent_) {
            Cull(t.shape, t.mirrored);
            // One draw per shape: grouping them by mesh would break the far-to-near order that
            // blending needs.
            glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &t.instance, GL_STREAM_DRAW);
            glBindVertexArray(meshes_[static_cast<size_t>(t.shape)].vao);
            ++stats_.drawCalls;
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
    // All three settings are made for each draw, as the previous bucket may have left culling off
    // or the front face reversed.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(mirrored ? GL_CW : GL_CCW);
}

// `unitsPerPixel` is the world size of one pixel at a distance of 1, so multiplying by the
// distance gives the size of a pixel there.
void SceneRenderer::BuildLines(const engine::World& world, glm::vec3 cameraPosition, float unitsPerPixel) {
    lineVertices_.clear();
    for (const engine::LineRenderer* line : world.FindObjectsOfType<engine::LineRenderer>()) {
        const glm::vec4 color = line->color * line->sharedMaterial()->color;
        const int n = line->positionCount();
        // With n points there are n - 1 pieces, and none when n is 0 or 1.
        for (int i = 0; i + 1 < n; ++i) {
            const glm::vec3 a = line->WorldPosition(i), b = line->WorldPosition(i + 1);
            const glm::vec3 along = b - a;
            const glm::vec3 mid = (a + b) * 0.5f;
            // Perpendicular to the piece and to the line of sight at its middle, so the flat band
            // turns its face to the camera.
            glm::vec3 side = glm::cross(along, cameraPosition - mid);
            const float length = glm::length(side);
            if (length < 1e-6f) continue;  // seen end-on, or a zero-length piece
            // The band is drawn twice the line's width, its outer half a soft halo, and never
            // thinner than a few pixels: a far laser still reads as a beam.
            const float distance = glm::length(cameraPosition - mid);
            const float width = std::max(line->width, kMinLinePixels * distance * unitsPerPixel) * 2.0f;
            // `side` has the length `length`, so this scales it to half the band's width, the
            // reach to either side of the centre line.
            side *= width * 0.5f / length;
            AppendQuad(lineVertices_, {a - side, color, {0, -1}, 1.0f}, {b - side, color, {1, -1}, 1.0f},
                       {b + side, color, {1, 1}, 1.0f}, {a + side, color, {0, 1}, 1.0f});
            ++stats_.lines;
        }
    }
}

void SceneRenderer::BuildParticles(const engine::World& world, const glm::mat4& view) {
    particleVertices_.clear();
    // The rows of the view's rotation are the camera's axes in world space; quads built on them
    // face the camera.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    std::vector<engine::ParticleSystem::Billboard> billboards;
    for (const engine::ParticleSystem* system : world.FindObjectsOfType<engine::ParticleSystem>()) {
        // One scratch list is reused for all the systems, so it is emptied before each of them
        // fills it.
        billboards.clear();
        system->billboards(billboards);
        for (const auto& b : billboards) {
            const glm::vec3 r = right * (b.size * 0.5f), u = up * (b.size * 0.5f);
            AppendQuad(particleVertices_, {b.position - r - u, b.color, {-1, -1}, 0.6f},
                       {b.position + r - u, b.color, {1, -1}, 0.6f}, {b.position + r + u, b.color, {1, 1}, 0.6f},
                       {b.position - r + u, b.color, {-1, 1}, 0.6f});
            ++stats_.particles;
        }
    }
    flameVertices_.clear();
    // Sparks, flashes and trails join the particles' list, sharing one draw and shader. The call
    // follows the clearing of both lists, since it only appends.
    effects_.Build(right, up, settings_.trails, particleVertices_, flameVertices_);
}

void SceneRenderer::BuildSprites(const engine::World& world, const glm::mat4& view) {
    // Cleared before the font check, because BuildLabels appends to the same list and would
    // otherwise pile up on last frame's quads.
    glyphVertices_.clear();
    if (emojiFont_ < 0) return;
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    for (const engine::SpriteRenderer* sprite : world.FindObjectsOfType<engine::SpriteRenderer>()) {
        const char32_t code = look_.Glyph(sprite->sprite);
        const GlyphAtlas::Glyph* g = code ? atlas_.Get(emojiFont_, code) : nullptr;
        if (!g || g->size.y <= 0.0f) continue;
        const engine::Transform& t = sprite->transform();
        const float height = sprite->size * t.lossyScale().x;
        // The negated test also turns away a height that is not a number.
        if (!(height > 0.0f)) continue;
        const glm::vec3 p = t.position();
        // The height is given and the width follows the glyph's proportions: a glyph of 120 by 100
        // pixels at height 0.5 is 0.6 wide.
        const glm::vec3 r = right * (height * 0.5f * g->size.x / g->size.y), u = up * (height * 0.5f);
        const glm::vec4 c(1.0f);
        // The lower corners take uvMax.y, since v grows downwards in the atlas.
        AppendQuad(glyphVertices_, {p - r - u, c, {g->uvMin.x, g->uvMax.y}, 0.0f},
                   {p + r - u, c, {g->uvMax.x, g->uvMax.y}, 0.0f}, {p + r + u, c, {g->uvMax.x, g->uvMin.y}, 0.0f},
                   {p - r + u, c, {g->uvMin.x, g->uvMin.y}, 0.0f});
        // The sun sees a ball where the face is.
        Instance in{};
        // The unit sphere is 1 across, so the scale is the ball's diameter, a little less than the
        // face's height.
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), p), glm::vec3(height * 0.9f));
        std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
        // Colour and normals stay zero, as this list is drawn into the shadow map and nowhere
        // else.
        in.capsuleRatio = 1.0f;
        shadowOnly_.push_back(in);
        ++stats_.sprites;
    }
}

// Appends to the list BuildSprites has emptied, so it has to come after it.
void SceneRenderer::BuildLabels(const engine::World& world) {
    if (textFont_ < 0) return;
    const GlyphAtlas::FontMetrics& m = atlas_.metrics(textFont_);
    for (const engine::TextLabel* label : world.FindObjectsOfType<engine::TextLabel>()) {
        const std::u32string text = GlyphAtlas::DecodeUtf8(label->text);
        // From font pixels to the label's own units: size 0.8 with a 64-pixel font gives 0.0125
        // per pixel.
        const float scale = label->size / m.pixelSize;
        // In font pixels, counting only glyphs that exist. `emit` skips the same ones, so the text
        // stays centred when a character is missing.
        float width = 0.0f;
        for (char32_t c : text)
            if (const GlyphAtlas::Glyph* g = atlas_.Get(textFont_, c)) width += g->advance;
        // Laid in the local x-z plane: the baseline along +x, the letters' tops towards +z.
        const glm::mat4 toWorld = label->transform().localToWorldMatrix();
        // toWorld multiplies by the scale again, so dividing here keeps the lift the same height
        // on thin and thick objects: at a y scale of 0.1 it is 0.6 locally. The lower bound guards
        // against a scale of zero.
        const float lift = kLabelLift / std::max(label->transform().lossyScale().y, 1e-3f);
        auto at = [&](float x, float z, glm::vec2 shift) {
            return glm::vec3(toWorld * glm::vec4(label->offset + glm::vec3(x + shift.x, lift, z + shift.y), 1.0f));
        };
        auto emit = [&](glm::vec4 color, glm::vec2 shift) {
            float pen = -width * 0.5f;
            // Centres the line vertically: with an ascender of 60 and a descender of -15 the
            // baseline is at -22.5, and the line reaches from -37.5 to 37.5.
            const float baseline = -(m.ascender + m.descender) * 0.5f;
            for (char32_t c : text) {
                const GlyphAtlas::Glyph* g = atlas_.Get(textFont_, c);
                if (!g) continue;
                const float x0 = (pen + g->bearing.x) * scale, x1 = x0 + g->size.x * scale;
                // The bearing is measured from the baseline up to the glyph's top, so the bottom
                // is found by going down by its height.
                const float top = (baseline + g->bearing.y) * scale, bottom = top - g->size.y * scale;
                AppendQuad(glyphVertices_, {at(x0, bottom, shift), color, {g->uvMin.x, g->uvMax.y}, 0.0f},
                           {at(x1, bottom, shift), color, {g->uvMax.x, g->uvMax.y}, 0.0f},
                           {at(x1, top, shift), color, {g->uvMax.x, g->uvMin.y}, 0.0f},
                           {at(x0, top, shift), color, {g->uvMin.x, g->uvMin.y}, 0.0f});
                pen += g->advance;
            }
        };
        // A drop shadow towards the viewer keeps the number readable on a bright tile.
        emit(glm::vec4(0.0f, 0.0f, 0.0f, 0.45f), glm::vec2(0.06f, -0.09f) * label->size);
        emit(glm::vec4(1.0f), glm::vec2(0.0f));
    }
}

// `vertices` holds plain triangles, six vertices to a quad. The depth test is not set here but
// left on by the sky pass, so solid shapes hide the quads behind them.
void SceneRenderer::DrawSprites(const glm::mat4& viewProj, const std::vector<SpriteVertex>& vertices, int shape) {
    if (vertices.empty()) return;
    const GlProgram& program = spritePrograms_[static_cast<size_t>(shape)];
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(program.Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    InvSize(program, size_);
    glEnable(GL_BLEND);
    BlendOver();
    // Without this the empty corners of a soft quad would store depth and cut holes in the quads
    // drawn after it.
    glDepthMask(GL_FALSE);
    ++stats_.drawCalls;
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glDepthMask(GL_TRUE);
}

// Averages the samples into the plain textures. With multisampling off the scene was drawn into
// those already, so there is nothing to do.
void SceneRenderer::Resolve(glm::ivec2 size) {
    if (settings_.samples == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.resolveFbo);
    // One attachment at a time, because a blit reads from a single buffer and writes it to all the
    // enabled draw buffers.
    for (GLenum i = 0; i < 2; ++i) {
        glReadBuffer(GL_COLOR_ATTACHMENT0 + i);
        const GLenum none = GL_NONE;
        // The other slot is set to none, so the colour is not copied over the glow nor the glow
        // over the colour.
        const GLenum target[2] = {i == 0 ? GLenum(GL_COLOR_ATTACHMENT0) : none,
                                  i == 1 ? GLenum(GL_COLOR_ATTACHMENT1) : none};
        glDrawBuffers(2, target);
        // A multisampled source allows no scaling, so both rectangles are the same.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Puts back the default source, which the loop left at the glow attachment.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

// Gathers the screen rectangles that glow can reach, so that Glow shades those and not the whole
// picture. It reads the instance and quad lists, which all have to be filled by then.
void SceneRenderer::FindGlowRegions(const glm::mat4& viewProj, glm::ivec2 size) {
    GlowRegions regions(viewProj, size, kGlowReach, kGlowDivisor);
    // Any colour in the emission counts; its fourth component does not.
    auto glowing = [](const Instance& in) { return in.emission[0] + in.emission[1] + in.emission[2] > 0.0f; };
    auto box = [&](const Instance& in) {
        if (glowing(in)) regions.AddBox(glm::make_mat4(in.model));
    };
    for (const auto* surface : {&opaque_, &ground_, &finish_})
        for (const auto& list : *surface)
            for (const Instance& in : list) box(in);
    for (const Transparent& t : transparent_) box(t.instance);
    // The glyph list is left out, as emoji and labels are built with a glow of 0.
    for (const std::vector<SpriteVertex>* list : {&lineVertices_, &particleVertices_, &flameVertices_}) {
        for (size_t q = 0; q + 6 <= list->size(); q += 6) {
            const SpriteVertex* quad = list->data() + q;
            if (!(quad[0].glow > 0.0f)) continue;
            // A quad is stored as two triangles that share an edge, so its four corners are at 0,
            // 1, 2 and 5.
            const glm::vec3 corners[4] = {quad[0].position, quad[1].position, quad[2].position, quad[5].position};
            regions.AddQuad(corners);
        }
    }
    glowRects_ = regions.rects();
}

void SceneRenderer::Glow(glm::ivec2 size) {
    // Without regions the picture is left as it was resolved, and Present can copy it as it is.
    if (glowRects_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    glViewport(0, 0, glowSize_.x, glowSize_.y);
    glActiveTexture(GL_TEXTURE0);
    // Only the regions are drawn; the rest of the small targets reads as no glow.
    const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Both targets are cleared in full while the scissor test is still off, since a scissor would
    // limit the clear. The blur reads a little beyond its regions and must find zeros there, not
    // the last frame.
    for (GLuint fbo : glowFbo_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glClearBufferfv(GL_COLOR, 0, none);
    }
    glEnable(GL_SCISSOR_TEST);
    auto regions = [&]() {
        for (const GlowRegions::Rect& r : glowRects_) {
            // Rounds outwards, so no edge pixel is lost: 10 to 21 in the picture becomes 2 to 6 in
            // the small target.
            const glm::ivec2 lo = r.min / kGlowDivisor, hi = (r.max + kGlowDivisor - 1) / kGlowDivisor;
            glScissor(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
            ++stats_.drawCalls;
            // The triangle covers the whole target, and the scissor rectangle cuts it down to the
            // region.
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    };

    glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[0]);
    downsampleProgram_.Use();
    glUniform1i(downsampleProgram_.Uniform("uSource"), 0);
    // The size of one texel of the full picture, which is the source here; the blur steps below
    // use the small target's instead.
    glUniform2f(downsampleProgram_.Uniform("uTexel"), 1.0f / static_cast<float>(size.x),
                1.0f / static_cast<float>(size.y));
    glBindTexture(GL_TEXTURE_2D, scene_.resolveGlow);
    regions();

    blurProgram_.Use();
    glUniform1i(blurProgram_.Uniform("uSource"), 0);
    const GLint step = blurProgram_.Uniform("uStep");
    // Blurred along x from the first texture into the second, then along y back into the first. A
    // texture cannot be read while it is drawn to, and the result has to end in glowTex_[0], which
    // the last step reads.
    glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[1]);
    glUniform2f(step, 1.0f / static_cast<float>(glowSize_.x), 0.0f);
    glBindTexture(GL_TEXTURE_2D, glowTex_[0]);
    regions();
    glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[0]);
    glUniform2f(step, 0.0f, 1.0f / static_cast<float>(glowSize_.y));
    glBindTexture(GL_TEXTURE_2D, glowTex_[1]);
    regions();

    // Added onto the picture, in the regions only.
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.resolveFbo ? scene_.resolveFbo : scene_.fbo);
    const GLenum colour = GL_COLOR_ATTACHMENT0;
    // Only the picture is written, leaving the glow attachment alone. Render chooses both buffers
    // again at the start of the next frame.
    glDrawBuffers(1, &colour);
    glViewport(0, 0, size.x, size.y);
    glEnable(GL_BLEND);
    // Plain addition: the glow brightens and never darkens, and the eight-bit target stops it at
    // full white.
    glBlendFunc(GL_ONE, GL_ONE);
    glowAddProgram_.Use();
    glUniform1i(glowAddProgram_.Uniform("uGlow"), 0);
    glUniform1f(glowAddProgram_.Uniform("uGlowStrength"), kGlowStrength);
    InvSize(glowAddProgram_, size);
    glBindTexture(GL_TEXTURE_2D, glowTex_[0]);
    for (const GlowRegions::Rect& r : glowRects_) {
        // The viewport is full size again, so the rectangles are used without dividing.
        glScissor(r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y);
        ++stats_.drawCalls;
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glDisable(GL_BLEND);
    // Has to be off before Present, because a blit is cut by the scissor rectangle too.
    glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::Present(GLuint targetFramebuffer, glm::ivec2 size) {
    // A copy: the picture is finished where it was drawn.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.resolveFbo ? scene_.resolveFbo : scene_.fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFramebuffer);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves the target bound for both reading and drawing, so the caller can go on drawing over
    // the scene.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
}

// The first active root object whose name is in the levels table decides. The reference points
// into look_, which is loaded once in Init, so Render can keep its address.
const Palette& SceneRenderer::CurrentPalette(const engine::World& world) const {
    for (const engine::GameObject* root : world.rootObjects())
        if (root->activeInHierarchy() && look_.HasLevel(root->name())) return look_.PaletteFor(root->name());
    return look_.PaletteFor("");
}

void SceneRenderer::Render(const engine::World& world, GLuint targetFramebuffer, glm::ivec2 size,
                           glm::vec3 viewOffset) {
    // A size of zero would leave the aspect ratio and the inverse sizes dividing by zero, so such
    // a frame is skipped and the old statistics stay.
    if (!ready_ || size.x <= 0 || size.y <= 0) return;
    stats_ = {};
    const double start = ThreadCpuSeconds();
    double passStart = start;
    // Closes the pass that ran since the last mark; waits for the GPU only while profiling.
    auto mark = [&](ScenePass pass) {
        // glFinish stalls the pipeline, so it is kept out of normal frames. With it, work queued
        // by one pass is not counted in the next.
        if (!profilePasses_) return;
        glFinish();
        const double now = ThreadCpuSeconds();
        stats_.passSeconds[static_cast<size_t>(pass)] += now - passStart;
        passStart = now;
    };
    // Before anything is bound or cleared, as a resize replaces scene_.fbo.
    EnsureTargets(size);
    palette_ = &CurrentPalette(world);
    // Runs without a camera too, so joints that break meanwhile are still noticed.
    effects_.Update(world, world.realtimeSinceStartup());

    const engine::Camera* camera = engine::Camera::main(world);
    const glm::vec4 background = camera ? camera->backgroundColor : glm::vec4(0.05f, 0.05f, 0.07f, 1.0f);
    const float clearColor[4] = {background.r, background.g, background.b, 1.0f};
    const float clearGlow[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // Clears obey the scissor rectangle and the depth mask, so settings left over from the
    // caller's drawing must go first.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);

    if (camera) {
        // The offset is applied after the view, so it counts along the camera's own axes: an x of
        // 0.1 moves the eye 0.1 to its right.
        const glm::mat4 view = glm::translate(glm::mat4(1.0f), -viewOffset) * camera->viewMatrix();
        const glm::mat4 viewProj =
            camera->projectionMatrix(static_cast<float>(size.x) / static_cast<float>(size.y)) * view;
        // In the inverse, the last column is the eye's position and the third its backward axis,
        // since view space looks down -z.
        const glm::mat4 cameraToWorld = glm::inverse(view);
        const glm::vec3 cameraPosition = glm::vec3(cameraToWorld[3]);
        const glm::vec3 forward = -glm::vec3(cameraToWorld[2]);
        // The shadow square centres 12 metres ahead with a half side of 22, so more of it lies in
        // front of the camera than behind.
        shadow_.Fit(kSunDirection, cameraPosition + forward * kShadowAhead, kShadowRadius);
        // Both sets of planes must be ready before Collect, whose AddInstance tests each shape
        // against them. The sun's depend on the Fit above.
        viewSides_ = SidesOf(viewProj);
        sunSides_ = SidesOf(shadow_.viewProj());
        Collect(world, view);
        // Also adds the shadow balls, so it has to run before DrawShadows.
        BuildSprites(world, view);
        BuildLabels(world);
        // After the glyph lookups of both builders and before any quad is drawn, so a glyph added
        // in this frame is already in the texture.
        UploadAtlas();
        // Counts what is drawn for the camera, collars included; shapes that only cast a shadow
        // are left out.
        for (const auto* surface : {&opaque_, &ground_, &finish_})
            for (const auto& list : *surface) stats_.meshes += static_cast<int>(list.size());
        stats_.meshes += static_cast<int>(transparent_.size());
        mark(ScenePass::Build);

        DrawShadows();
        mark(ScenePass::Shadow);

        glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
        glDrawBuffers(2, buffers);
        glViewport(0, 0, size.x, size.y);
        // Attachment 1 is the glow. The colour needs no clear here, because the sky fills the
        // pixels the opaque shapes leave open.
        glClearBufferfv(GL_COLOR, 1, clearGlow);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawMeshes(viewProj, cameraPosition);
        mark(ScenePass::Meshes);
        DrawSky(viewProj, cameraPosition);
        mark(ScenePass::Sky);
        // The height of the view at distance 1 divided by the pixels it covers: 60 degrees over
        // 1000 pixels gives about 0.00115.
        BuildLines(world, cameraPosition,
                   2.0f * std::tan(glm::radians(camera->fieldOfView) * 0.5f) / static_cast<float>(size.y));
        BuildParticles(world, view);
        // After the lines and particles are built, since it reads their quads as well as the mesh
        // lists.
        FindGlowRegions(viewProj, size);
        // The four lists are not sorted against each other: where they overlap, the later one
        // blends over the earlier, so the discs come out on top.
        DrawSprites(viewProj, glyphVertices_, 2);
        DrawSprites(viewProj, lineVertices_, 0);
        DrawSprites(viewProj, flameVertices_, 3);
        DrawSprites(viewProj, particleVertices_, 1);
        mark(ScenePass::Sprites);
    } else {
        // The rectangles of the last frame with a camera would otherwise make Glow run on an empty
        // picture.
        glowRects_.clear();
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
        glDrawBuffers(2, buffers);
        glViewport(0, 0, size.x, size.y);
        glClearBufferfv(GL_COLOR, 0, clearColor);
        glClearBufferfv(GL_COLOR, 1, clearGlow);
    }

    // Before Glow, which reads the resolved glow and adds its result to the resolved colour.
    Resolve(size);
    Glow(size);
    mark(ScenePass::Glow);
    Present(targetFramebuffer, size);
    glBindVertexArray(0);
    mark(ScenePass::Present);
    stats_.cpuSeconds = ThreadCpuSeconds() - start;
}

}  // namespace app
