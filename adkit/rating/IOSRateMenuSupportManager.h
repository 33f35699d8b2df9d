#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace adkit {

// An overlay that keeps the game paused and turns its loading text into an OK text after a short
// real-time wait, while the store's own rating card is coming up.
class IOSRateMenuSupportManager : public engine::Component {
public:
    engine::Ref<engine::Text> txt_Loading;
    engine::Ref<engine::Text> txt_Ok;

    void Start() override;
    void Update() override;
    void okButtonCLicked();

private:
    float timer = 1.0f;
};

}  // namespace adkit
