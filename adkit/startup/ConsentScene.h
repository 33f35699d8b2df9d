#pragma once
#include "engine/scene/World.h"
#include "services/BuildSettings.h"

namespace adkit {

// Build index 0: the consent flow (AppTrackingConsent, with the build's consent test devices,
// debug geography and under-age tag) behind the splash screen. It hands over to index 1.
struct ConsentScene {
    static constexpr const char* kName = "Consent";

    static engine::SceneDefinition Definition(services::BuildSettings build);
    static void Build(engine::World& world, const services::BuildSettings& build);
};

}  // namespace adkit
