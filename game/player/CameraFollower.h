#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace game {

// A plain follow-and-look camera.
class CameraFollower : public engine::Component {
public:
    // Its designer fields, declared in CameraFollower.cpp.
    static void DeclareFields(engine::content::ComponentFields<CameraFollower> fields);

    glm::vec3 offset{0.0f};
    void SetTarget();
    engine::GameObject* target() const { return target_.get(); }
    void LateUpdate() override;

private:
    engine::Ref<engine::GameObject> target_;
};

}  // namespace game
