#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class VirtualCamera;
}

namespace game {

class RagdollController;

// Keeps the whole body in the picture: every frame it fits the player's virtual camera round the
// parts still joined to the body (the spine, the chain with its swelling parts, the tail),
// backing off as the chain grows or swells and closing in again slowly. The virtual camera's
// follow offset keeps its meaning as the direction the body is seen from (the player turns it to
// the end zone's three-quarter view); the framing only sets how far away the camera stands and
// what it looks at. In the end zone the strips under and ahead of the body are framed with it;
// after a loss the camera stays where the body came apart instead of chasing a piece that flies
// off. It moves only two empty objects (the anchor the camera follows and the focus it looks
// at), never a body, and draws no random numbers.
class CameraFraming : public engine::Component {
public:
    engine::Ref<engine::VirtualCamera> virtualCamera;
    engine::Ref<RagdollController> body;
    engine::Ref<engine::GameObject> anchor;  // what the virtual camera follows
    engine::Ref<engine::GameObject> focus;   // what it looks at

    // The portrait screen's narrower, horizontal half-angle, as a tangent (60 degrees vertical on 9:16).
    float halfWidthTangent = 0.32f;
    float minimumDistance = 10.5f;

    void Start() override;
    void Update() override;

    // Where the camera would stand and look for these parts (centres and drawn radii), free of
    // smoothing: the fit itself.
    struct Fit {
        glm::vec3 focus{0.0f};
        float distance = 0.0f;
    };
    static Fit Frame(const std::vector<glm::vec4>& parts, float halfWidthTangent, float minimumDistance);

private:
    void Gather(bool endZone);

    std::vector<engine::GameObject*> partObjects_;  // the parts still joined, gathered first
    std::vector<glm::vec4> parts_;                  // xyz centre, w radius
    glm::vec3 focusAt_{0.0f};
    float distance_ = 0.0f;
    bool placed_ = false;
    bool lost_ = false;
    glm::vec3 lostAt_{0.0f};
    // How far the focus and the distance move towards what they want in a frame of blendDt_.
    bool blended_ = false;
    float blendDt_ = 0.0f, focusBlend_ = 0.0f, backOffBlend_ = 0.0f, closeInBlend_ = 0.0f;
};

}  // namespace game
