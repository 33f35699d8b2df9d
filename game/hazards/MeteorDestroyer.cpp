#include "game/hazards/MeteorDestroyer.h"

#include "engine/physics/Contact.h"
#include "engine/scene/World.h"

namespace game {

void MeteorDestroyer::OnCollisionEnter(const engine::Collision& other) {
    if (other.layer == kIgnoredLayer) return;
    world().Destroy(&gameObject(), destroyDelay);
}

}  // namespace game
