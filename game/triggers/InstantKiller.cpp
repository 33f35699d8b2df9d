/*
 * Loses the level when the spine, a segment or the tail hits; the player template gives the
 * jetpack neither accepted tag.
 */
#include "game/triggers/InstantKiller.h"

#include "engine/physics/Contact.h"
#include "engine/scene/World.h"
#include "game/triggers/TriggerSupport.h"

namespace game {

using namespace triggers;

void InstantKiller::OnCollisionEnter(const engine::Collision& other) {
    if (!other.CompareTag(kSpineTag) && !other.CompareTag("Player")) return;
    if (RagdollController* body = Body()) body->LevelLostEffect();
}

}  // namespace game
