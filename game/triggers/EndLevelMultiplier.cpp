/*
 * On the spine's first entry, turns on the strip's emission, takes a joint off the body and
 * vibrates.
 */
#include "game/triggers/EndLevelMultiplier.h"

#include "engine/physics/Contact.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/triggers/TriggerSupport.h"
#include "services/Vibration.h"

namespace game {

using namespace triggers;

void EndLevelMultiplier::Awake() {
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) multiplierMaterial = &renderer->material();
}

void EndLevelMultiplier::OnTriggerEnter(const engine::TriggerContact& other) {
    GameManager* gm = GameManager::instance;
    // After a loss the strip stays unlit and unspent. Segments and tail carry a different tag from
    // the spine, so their entries do not count.
    if ((gm && gm->isLevelLost) || isTriggered || !other.CompareTag(kSpineTag)) return;
    if (multiplierMaterial) multiplierMaterial->EnableKeyword(engine::Material::kEmission);
    if (RagdollController* body = Body()) body->RemoveJoint();
    isTriggered = true;
    if (auto* v = world().GetService<services::Vibration>()) v->VibratePeek();
}

}  // namespace game
