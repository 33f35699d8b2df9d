#pragma once
#include "app/desktop/Gl.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace app {

// The sun's depth picture of the scene around where the camera looks. The square it covers
// moves with the camera in whole texels of the map, so the shadows' edges stay put while the
// camera glides instead of crawling.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Needs the GL context current; false when the driver refuses the depth target.
    bool Init(int resolution);
    // Aims the sun (travelling along `lightDir`) at the square of half-size `radius` around `focus`.
    void Fit(glm::vec3 lightDir, glm::vec3 focus, float radius);
    // Binds the depth target, cleared, for the depth pass.
    void BeginPass() const;

    const glm::mat4& viewProj() const { return viewProj_; }
    GLuint texture() const { return depth_; }
    int resolution() const { return resolution_; }

    // The light's view-projection for a focus snapped to the map's texel grid (pure, for tests).
    static glm::mat4 SnappedViewProj(glm::vec3 lightDir, glm::vec3 focus, float radius, int resolution);

private:
    GLuint fbo_ = 0, depth_ = 0;
    int resolution_ = 0;
    glm::mat4 viewProj_{1.0f};
};

}  // namespace app
