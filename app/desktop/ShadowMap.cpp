/*
 * Keeps a depth texture seen from the sun and the matrix that maps the world into it. Init()
 * creates the texture and framebuffer and must come first, as Fit() divides by the resolution it
 * stores. Each frame Fit() aims the map at a focus point and BeginPass() clears it for drawing.
 */
#include "app/desktop/ShadowMap.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace app {

namespace {

constexpr float kDepthRange = 160.0f;  // metres of scene along the sun's rays

glm::mat4 LightView(glm::vec3 lightDir, glm::vec3 focus) {
    // lookAt() breaks down when up is parallel to the view, so a nearly vertical sun uses z
    // instead.
    const glm::vec3 up = std::abs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Backs off half the range, which leaves 80 units of depth on either side of the focus.
    return glm::lookAt(focus - lightDir * (kDepthRange * 0.5f), focus, up);
}

}  // namespace

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
}

bool ShadowMap::Init(int resolution) {
    resolution_ = resolution;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the map's square the border's far depth reads as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // Hardware comparison: every fetch is a filtered lit/shadowed answer.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // Lit when the point is no farther from the sun than the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // With no colour attachment, colour drawing and reading are both turned off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

glm::mat4 ShadowMap::SnappedViewProj(glm::vec3 lightDir, glm::vec3 focus, float radius, int resolution) {
    lightDir = glm::normalize(lightDir);
    // Snap the focus in the light's own axes: a fixed view orientation, so the grid is fixed too.
    const glm::mat4 axes = LightView(lightDir, glm::vec3(0.0f));
    glm::vec3 inLight = glm::vec3(axes * glm::vec4(focus, 1.0f));
    // Moving in whole texels stops shadow edges from shimmering as the focus moves. With radius 40
    // and resolution 2048 a texel is 0.0390625, so x 1.0 snaps down to 25 texels, 0.9765625. Depth
    // along z needs no snapping.
    const float texel = 2.0f * radius / static_cast<float>(resolution);
    inLight.x = std::floor(inLight.x / texel) * texel;
    inLight.y = std::floor(inLight.y / texel) * texel;
    const glm::vec3 snapped = glm::vec3(glm::inverse(axes) * glm::vec4(inLight, 1.0f));
    const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, kDepthRange);
    return projection * LightView(lightDir, snapped);
}

void ShadowMap::Fit(glm::vec3 lightDir, glm::vec3 focus, float radius) {
    viewProj_ = SnappedViewProj(lightDir, focus, radius, resolution_);
}

// Leaves its framebuffer and viewport set, so the next pass must set its own. Depth writes must be
// on, as glClear obeys the depth mask.
void ShadowMap::BeginPass() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, resolution_, resolution_);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace app
