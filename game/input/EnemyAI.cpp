/*
 * Polls the space key and raises a press value, then a zero vector: moveDirectionFirst on the
 * key-down frame, moveDirection on others.
 */
#include "game/input/EnemyAI.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace game {

void EnemyAI::Update() {
    if (world().System<engine::InputSystem>().GetKeyDown("space")) {
        startMoving.Invoke(true);
        moveDirectionFirst.Invoke(glm::vec2(0.0f));
    } else {
        startMoving.Invoke(false);
        moveDirection.Invoke(glm::vec2(0.0f));
    }
}

}  // namespace game
