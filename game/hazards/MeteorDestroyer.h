#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

namespace game {

// Removes a meteor some seconds after it hits something that is not on the ignored layer.
class MeteorDestroyer : public engine::Component {
public:
    // Its designer fields, declared in MeteorDestroyer.cpp.
    static void DeclareFields(engine::content::ComponentFields<MeteorDestroyer> fields);

    static constexpr int kIgnoredLayer = 6;
    float destroyDelay = 5.0f;

    void OnCollisionEnter(const engine::Collision& other) override;
};

}  // namespace game
