#pragma once
#include "engine/scene/Component.h"

namespace game {

// The finish line: wins the level once, when the spine enters.
class LevelComplete : public engine::Component {
public:
    void OnTriggerEnter(const engine::TriggerContact& other) override;
    bool triggered() const { return isTriggered; }

private:
    bool isTriggered = false;
};

}  // namespace game
