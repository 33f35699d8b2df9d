#pragma once
#include "engine/scene/Component.h"

#include <functional>

namespace adkit {

// Turns the ad controller's reward outcomes into game actions.
class PluginCallbackManager : public engine::Component {
public:
    // The pending reward slot: whoever asks for a rewarded advertisement stores here, beforehand,
    // the action the reward pays for. Nothing clears it; it stays until replaced.
    static std::function<void()> reward;
};

}  // namespace adkit
