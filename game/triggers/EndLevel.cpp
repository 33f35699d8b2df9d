/*
 * Hands the spine's first entry to the player; the flag is used up even without one, until
 * ResetTriggerFlag clears it.
 */
#include "game/triggers/EndLevel.h"

#include "engine/physics/Contact.h"
#include "engine/scene/World.h"
#include "game/triggers/TriggerSupport.h"

namespace game {

using namespace triggers;

void EndLevel::OnTriggerEnter(const engine::TriggerContact& other) {
    if (!other.CompareTag(kSpineTag) || hasTriggered) return;
    hasTriggered = true;
    if (Player::instance) Player::instance->OnLevelComplete();
}

}  // namespace game
