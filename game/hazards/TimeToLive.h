#pragma once
#include "engine/scene/Component.h"

namespace game {

// Removes its object a fixed time after the object's first frame.
class TimeToLive : public engine::Component {
public:
    float timeToLive = 1.0f;

    void DestroyGO();
    void Start() override;
};

}  // namespace game
