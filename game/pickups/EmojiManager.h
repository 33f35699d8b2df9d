#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace game {

// Marks the root of an emoji figure and says where a prop sits on the figure's attachment node
// (the first child of the first child of the first child of the root).
class EmojiManager : public engine::Component {
public:
    // Its designer fields, declared in EmojiManager.cpp.
    static void DeclareFields(engine::content::ComponentFields<EmojiManager> fields);

    glm::vec3 propOffset{0.0f};
};

}  // namespace game
