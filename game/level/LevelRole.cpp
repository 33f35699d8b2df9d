/*
 * Lets a pickup mark its object as claimed, doing nothing when there is no role, and names the
 * role's designer fields.
 */
#include "game/level/LevelRole.h"

#include "engine/content/ComponentFields.h"

namespace game {

void LevelRole::ClaimOn(engine::GameObject& object) {
    if (auto* role = object.GetComponent<LevelRole>()) role->Claim();
}

void LevelRole::DeclareFields(engine::content::ComponentFields<LevelRole> fields) {
    fields.Field("kind", &LevelRole::kind).Field("motion", &LevelRole::motion);
}

}  // namespace game
