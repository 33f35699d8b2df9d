#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

// A camera placement rule that a CameraBrain applies to the real camera: stand at the follow
// target plus a world-space offset and turn to face the look-at target. Of the active virtual
// cameras the one with the highest priority is live; on a tie, the one enabled most recently.
class VirtualCamera : public Component {
public:
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
    };

    Ref<GameObject> follow;  // empty: the virtual camera's own position
    Ref<GameObject> lookAt;  // empty: the virtual camera's own rotation
    glm::vec3 followOffset{0.0f, 0.0f, -10.0f};
    int priority = 10;

    // Where the camera goes this frame. Also moves this object there, so the virtual camera's
    // own transform shows the pose (as a scene view would).
    Pose UpdatePose();

    // Order of becoming live among equal priorities.
    uint64_t activationStamp() const { return activationStamp_; }
    void OnEnable() override;
    void OnDisable() override;

    // The enabled virtual cameras of a world, in the order they were enabled; kept by the
    // cameras themselves so the brain does not search the scene every frame.
    static const std::vector<VirtualCamera*>& Enabled(World& world);

private:
    uint64_t activationStamp_ = 0;
};

}  // namespace engine
