#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

// Present in the scenes as a frame-rate label's holder; it has no behaviour of its own.
class FPS : public engine::Component {
public:
    engine::Ref<engine::Text> fpsText;
    float deltaTime = 0.0f;
};

}  // namespace game
