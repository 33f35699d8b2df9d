#include "game/level/LevelRole.h"

namespace game {

void LevelRole::ClaimOn(engine::GameObject& object) {
    if (auto* role = object.GetComponent<LevelRole>()) role->Claim();
}

}  // namespace game
