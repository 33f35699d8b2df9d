/*
 * Keeps a yes/no fact as an integer under one key in the preferences of the current world, so a
 * world must exist before either method is called.
 */
#include "adkit/consent/AppTrackingConsentConstants.h"

#include "engine/core/Assert.h"
#include "engine/core/Preferences.h"
#include "engine/scene/World.h"

namespace adkit {

namespace {
constexpr const char* kKey = "GoogleAppTracking";

engine::Preferences& Prefs() {
    engine::World* world = engine::World::Current();
    SKYWORM_ASSERT(world != nullptr, "AppTrackingConsentConstants used without a world");
    return world->prefs();
}
}  // namespace

void AppTrackingConsentConstants::setAppTracking(bool target) {
    engine::Preferences& prefs = Prefs();
    prefs.SetInt(kKey, target ? 1 : 0);
    prefs.Save();
}

// A key never written reads as 0, so the answer is false.
bool AppTrackingConsentConstants::hasShownAppTracking() { return Prefs().GetInt(kKey, 0) == 1; }

}  // namespace adkit
