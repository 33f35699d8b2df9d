#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace game {

// A homing missile: flies at `speed` along a direction towards the body's main joint that is
// recomputed every `updateFrequency` seconds, and faces the target's present position every frame.
class MissileMover : public engine::Component {
public:
    // Its designer fields, declared in MissileMover.cpp.
    static void DeclareFields(engine::content::ComponentFields<MissileMover> fields);

    engine::Ref<engine::GameObject> target;
    float speed = 5.0f;
    float updateFrequency = 0.1f;

    engine::Routine UpdateDirection();
    glm::vec3 direction() const { return currentDirection; }

    void Start() override;
    void Update() override;

private:
    glm::vec3 currentDirection{0.0f};
};

}  // namespace game
