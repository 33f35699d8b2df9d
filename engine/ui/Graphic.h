#pragma once
#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

namespace engine {

// What a UI element draws shares a tint and whether it catches clicks: a raycast target over
// a button takes the click from it, as a modal panel must.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
};

}  // namespace engine
