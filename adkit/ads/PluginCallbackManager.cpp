#include "adkit/ads/PluginCallbackManager.h"

#include "engine/scene/StaticReset.h"

namespace adkit {

std::function<void()> PluginCallbackManager::reward;
static engine::AtWorldReset resetReward{[] { PluginCallbackManager::reward = nullptr; }};

}  // namespace adkit
