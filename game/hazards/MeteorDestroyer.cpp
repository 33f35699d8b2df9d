/*
 * Schedules the object's own removal on a collision; touching layer 6 does not count, and a meteor
 * that hits nothing else is not removed here.
 */
#include "game/hazards/MeteorDestroyer.h"

#include "engine/content/ComponentFields.h"
#include "engine/physics/Contact.h"
#include "engine/scene/World.h"

namespace game {

void MeteorDestroyer::OnCollisionEnter(const engine::Collision& other) {
    if (other.layer == kIgnoredLayer) return;
    world().Destroy(&gameObject(), destroyDelay);
}

void MeteorDestroyer::DeclareFields(engine::content::ComponentFields<MeteorDestroyer> fields) {
    fields.Field("destroyDelay", &MeteorDestroyer::destroyDelay);
}

}  // namespace game
