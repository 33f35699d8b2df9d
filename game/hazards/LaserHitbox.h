#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

namespace game {

// Gives a laser beam its body: every frame, after the beam has moved, it lays the `beam` object
// (a solid box collider with an InstantKiller) along the line between the line's two points, so
// the drawn beam is exactly what kills.
class LaserHitbox : public engine::Component {
public:
    // Its designer fields, declared in LaserHitbox.cpp.
    static void DeclareFields(engine::content::ComponentFields<LaserHitbox> fields);

    engine::Ref<engine::GameObject> beam;
    float thickness = 0.25f;

    void LateUpdate() override;
};

}  // namespace game
