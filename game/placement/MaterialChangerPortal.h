#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {
class Material;
}

namespace game {

// A gate that, the first time the body passes through it, restyles the body with `material`
// as a wave from the head to the tail, one segment every 0.2 second.
class MaterialChangerPortal : public engine::Component {
public:
    // Its designer fields, declared in MaterialChangerPortal.cpp.
    static void DeclareFields(engine::content::ComponentFields<MaterialChangerPortal> fields);

    std::shared_ptr<engine::Material> material;

    static constexpr float kStepSeconds = 0.2f;

    engine::Routine ChangeMaterialCoroutine();
    bool triggered() const { return isTriggered; }

    void OnTriggerEnter(const engine::TriggerContact& other) override;

private:
    bool isTriggered = false;
};

}  // namespace game
