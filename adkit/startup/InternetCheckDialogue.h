#pragma once
#include "engine/scene/Component.h"

namespace adkit {

// Sits on the no-connection panel: while the panel is visible game time stands still, and when it
// goes the time scale from before it came back (overwriting any change made meanwhile).
class InternetCheckDialogue : public engine::Component {
public:
    float orignalTime = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace adkit
