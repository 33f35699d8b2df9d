#pragma once
#include "engine/scene/Component.h"

namespace game {

// Eases its object towards a target.
class SnakeFollower : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    float speed = 1.0f;
    void Update() override;
};

}  // namespace game
