#pragma once
#include "engine/scene/Component.h"

namespace game {

// A debug action: reloads the active scene.
class Testing : public engine::Component {
public:
    void Restart();
};

}  // namespace game
