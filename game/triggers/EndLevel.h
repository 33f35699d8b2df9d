#pragma once
#include "engine/scene/Component.h"

namespace game {

// The entry into the end zone: starts the player's end-zone reactions once.
class EndLevel : public engine::Component {
public:
    void OnTriggerEnter(const engine::TriggerContact& other) override;
    void ResetTriggerFlag() { hasTriggered = false; }

private:
    bool hasTriggered = false;
};

}  // namespace game
