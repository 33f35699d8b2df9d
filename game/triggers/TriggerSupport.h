#pragma once
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/player/Player.h"

namespace game::triggers {

inline constexpr const char* kSpineTag = "Player_Spine";

inline RagdollController* Body() {
    Player* player = Player::instance;
    return player ? player->ragdollController.get() : nullptr;
}

// The level is over for play: in the end zone or lost.
inline bool LevelOver() {
    GameManager* gm = GameManager::instance;
    return gm && (gm->isLevelEnd || gm->isLevelLost);
}

}  // namespace game::triggers
