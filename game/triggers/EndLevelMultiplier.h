#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Material;
}

namespace game {

// A multiplier strip across the end zone: lights up and knocks one piece off the body, once.
class EndLevelMultiplier : public engine::Component {
public:
    void Awake() override;
    void OnTriggerEnter(const engine::TriggerContact& other) override;
    bool triggered() const { return isTriggered; }

private:
    engine::Material* multiplierMaterial = nullptr;
    bool isTriggered = false;
};

}  // namespace game
