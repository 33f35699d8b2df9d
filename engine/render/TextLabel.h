#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/render/Renderer.h"

#include <glm/vec4.hpp>
#include <string>

namespace engine {

// Words painted on this object: `text` in the front end's bold face, `size` world units tall
// (times the object's scale), lying in the object's local x-z plane and read from its -z side
// (the side the player comes from), at `offset` from the object's centre.
class TextLabel : public Renderer {
public:
    // Its designer fields, declared in Renderer.cpp.
    static void DeclareFields(content::ComponentFields<TextLabel> fields);

    std::string text;
    float size = 1.0f;
    glm::vec4 color{1.0f};
    glm::vec3 offset{0.0f};
};

}  // namespace engine
