/*
 * Ends the level through the GameManager on the spine's first entry; the flag is set beforehand,
 * so later entries do nothing.
 */
#include "game/triggers/LevelComplete.h"

#include "engine/physics/Contact.h"
#include "engine/scene/World.h"
#include "game/triggers/TriggerSupport.h"

namespace game {

using namespace triggers;

void LevelComplete::OnTriggerEnter(const engine::TriggerContact& other) {
    if (isTriggered || !other.CompareTag(kSpineTag)) return;
    isTriggered = true;
    if (GameManager::instance) GameManager::instance->EndLevel();
}

}  // namespace game
