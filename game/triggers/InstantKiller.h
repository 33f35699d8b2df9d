#pragma once
#include "engine/scene/Component.h"

namespace game {

// On deadly level objects: any contact with the body loses the level.
class InstantKiller : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& other) override;
};

}  // namespace game
