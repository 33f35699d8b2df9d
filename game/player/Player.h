#pragma once
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>
#include <memory>

namespace engine {
class Material;
class VirtualCamera;
}  // namespace engine

namespace game {

class RagdollController;

// The spawned player: the access point to the body, and its reactions to eating a pickup and to
// entering the end zone.
class Player : public engine::Component {
public:
    static Player* instance;

    engine::Ref<RagdollController> ragdollController;
    engine::Ref<engine::VirtualCamera> virtualCamera;
    glm::vec3 cameraOffsetOnCompletion{0.0f, 6.0f, -14.0f};
    // The eyes' material; shared by the eye renderers of this player only.
    std::shared_ptr<engine::Material> eyesMaterial;

    void OnConsumption();
    void OnLevelComplete();
    engine::Routine ChangeCameraOffsetOverTime(float duration);
    void ChangeEyeColorRandomly();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
