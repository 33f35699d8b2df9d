#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

namespace game {

// Eases its object towards a target.
class SnakeFollower : public engine::Component {
public:
    // Its designer fields, declared in SnakeFollower.cpp.
    static void DeclareFields(engine::content::ComponentFields<SnakeFollower> fields);

    engine::Ref<engine::GameObject> target;
    float speed = 1.0f;
    void Update() override;
};

}  // namespace game
