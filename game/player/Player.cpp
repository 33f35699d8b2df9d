/*
 * Publishes the spawned player through a static pointer and turns game events into effects on the
 * body, eyes and camera. Entering the end zone raises the level-end flag, then starts a routine
 * that moves the camera offset over several frames. CameraFraming reads that offset only as a
 * direction, so the move turns the view while the framing sets the distance.
 */
#include "game/player/Player.h"

#include "engine/core/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/StaticReset.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/level/SoundManager.h"

#include <cmath>

namespace game {

Player* Player::instance = nullptr;
static engine::AtWorldReset resetInstance{[] { Player::instance = nullptr; }};

void Player::Awake() { instance = this; }

void Player::OnDestroy() {
    // A player that woke later may already hold the pointer, so only the current holder clears it.
    if (instance == this) instance = nullptr;
}

void Player::OnConsumption() {
    if (ragdollController) ragdollController->PlayCollectionEffect();
    ChangeEyeColorRandomly();
    if (GameManager* gm = GameManager::instance)
        if (gm->soundManager) gm->soundManager->PlaySound(gm->soundManager->eatingSound);
}

void Player::ChangeEyeColorRandomly() {
    // The hue follows the clock, up and back down: 0.75 at 0.75 s and again at 1.25 s.
    float hue = engine::math::PingPong(static_cast<float>(world().time()), 1.0f);
    if (eyesMaterial) eyesMaterial->color = glm::vec4(engine::math::HSVToRGB(hue, 1.0f, 1.0f), 1.0f);
}

void Player::OnLevelComplete() {
    GameManager* gm = GameManager::instance;
    if (gm && gm->isLevelLost) return;
    if (ragdollController) ragdollController->MakeInvincible();
    if (gm) gm->isLevelEnd = true;
    StartRoutine(ChangeCameraOffsetOverTime(1.0f));
}

engine::Routine Player::ChangeCameraOffsetOverTime(float duration) {
    if (!virtualCamera) co_return;
    glm::vec3 start = virtualCamera->followOffset, goal = cameraOffsetOnCompletion;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        if (!virtualCamera) co_return;
        virtualCamera->followOffset = engine::math::Lerp(start, goal, engine::math::Clamp01(elapsed / duration));
        elapsed += world().deltaTime();
        co_await engine::NextFrame();
    }
    // The loop's last step stops short of the goal, so the exact offset is set here.
    if (virtualCamera) virtualCamera->followOffset = goal;
}

}  // namespace game
