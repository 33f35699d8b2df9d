#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/render/Renderer.h"

#include <string>

namespace engine {

// A picture that always faces the camera, centred on this object: the front end looks `sprite`
// up in its sprite table (an emoji glyph, for instance) and draws it `size` world units across,
// times the object's scale. Nothing in the game reads it; it only says how the object looks.
class SpriteRenderer : public Renderer {
public:
    // Its designer fields, declared in Renderer.cpp.
    static void DeclareFields(content::ComponentFields<SpriteRenderer> fields);

    std::string sprite;
    float size = 1.0f;
};

}  // namespace engine
