/*
 * Saves the time scale before zeroing it; the other order would make OnDisable restore 0.
 */
#include "adkit/startup/InternetCheckDialogue.h"

#include "engine/scene/World.h"

namespace adkit {

void InternetCheckDialogue::OnEnable() {
    orignalTime = world().timeScale();
    world().SetTimeScale(0.0f);
}

void InternetCheckDialogue::OnDisable() { world().SetTimeScale(orignalTime); }

}  // namespace adkit
