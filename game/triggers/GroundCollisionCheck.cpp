/*
 * Forwards ground hits and joint breaks to the body until the end zone or a loss silences both.
 */
#include "game/triggers/GroundCollisionCheck.h"

#include "engine/physics/Contact.h"
#include "engine/scene/World.h"
#include "game/triggers/TriggerSupport.h"
#include "services/Vibration.h"

namespace game {

using namespace triggers;

void GroundCollisionCheck::OnCollisionEnter(const engine::Collision& other) {
    if (LevelOver() || !other.CompareTag("Ground")) return;
    // The tag tested here is this object's own, telling the health check whether the spine itself
    // was hit.
    if (RagdollController* body = Body()) body->CheckHealth(CompareTag(kSpineTag));
}

void GroundCollisionCheck::OnJointBreak(float) {
    if (LevelOver()) return;
    if (RagdollController* body = Body()) body->CheckHealth(CompareTag(kSpineTag));
    if (auto* v = world().GetService<services::Vibration>()) v->VibratePop();
}

}  // namespace game
