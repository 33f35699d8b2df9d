#pragma once
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {

// The part every drawn component shares: the material it is drawn with. The front end draws
// sharedMaterial(); enabled() hides or shows the renderer without touching its object.
class Renderer : public Component {
public:
    // The material as assigned, which other renderers may share. Never null.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    // Draw with this material from now on, shared with whoever else holds it. Ends any instance.
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own material. The first call copies the shared material into an instance
    // named "<name> (Instance)" that only this renderer uses (and that sharedMaterial() then
    // returns), so recolouring one strip or one character's eyes leaves every other user alone.
    Material& material();
    bool hasMaterialInstance() const { return ownsInstance_; }

private:
    std::shared_ptr<Material> material_ = Material::Default();
    bool ownsInstance_ = false;
};

}  // namespace engine
