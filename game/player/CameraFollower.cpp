/*
 * Keeps its object at a fixed offset from the body's main joint and turned towards it, once
 * SetTarget has found that joint.
 */
#include "game/player/CameraFollower.h"

#include "engine/content/ComponentFields.h"
#include "engine/physics/Rigidbody.h"
#include "game/body/RagdollController.h"
#include "game/player/Player.h"

namespace game {

// If the player or its body is not ready, the target stays as it was, so the call has to be
// repeated later.
void CameraFollower::SetTarget() {
    Player* player = Player::instance;
    if (player && player->ragdollController && player->ragdollController->MainJoint)
        target_ = &player->ragdollController->MainJoint->gameObject();
}

void CameraFollower::LateUpdate() {
    if (!target_) return;
    glm::vec3 p = target_->transform().position();
    // Moved before turning, so that LookAt aims from the new position.
    transform().SetPosition(p + offset);
    transform().LookAt(p);
}

void CameraFollower::DeclareFields(engine::content::ComponentFields<CameraFollower> fields) {
    fields.Field("offset", &CameraFollower::offset);
}

}  // namespace game
