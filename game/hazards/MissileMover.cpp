/*
 * Steers a missile at the player's main joint in two rhythms. Start finds the target and launches
 * UpdateDirection, which refreshes currentDirection on a timer; Update flies along that stored
 * vector every frame. With no target the routine is not started and Update does nothing.
 */
#include "game/hazards/MissileMover.h"

#include "engine/content/ComponentFields.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/player/Player.h"

namespace game {

namespace {
constexpr float kCoincident = 0.00001f;
constexpr float kZeroDirectionSquared = 9.9999994e-11f;
}  // namespace

void MissileMover::Start() {
    target = nullptr;
    if (Player* player = Player::instance; player && player->ragdollController && player->ragdollController->MainJoint)
        target = &player->ragdollController->MainJoint->gameObject();
    engine::Log::Info("Missile target: " + (target ? target->name() : std::string("none")));
    if (target) StartRoutine(UpdateDirection());
}

engine::Routine MissileMover::UpdateDirection() {
    while (true) {
        if (target) {
            const glm::vec3 offset = target->transform().position() - transform().position();
            const float length = glm::length(offset);
            // Dividing by a length near zero would give NaN or wild components, so a missile on
            // top of its target gets the zero vector and stops moving.
            currentDirection = length > kCoincident ? offset / length : glm::vec3(0.0f);
        }
        co_await engine::WaitForSeconds(updateFrequency);
    }
}

void MissileMover::Update() {
    if (!target) return;
    engine::Transform& t = transform();
    t.SetPosition(t.position() + currentDirection * speed * world().deltaTime());
    // Without a direction LookAt could be asked to face its own position, so the missile keeps its
    // last facing.
    if (glm::dot(currentDirection, currentDirection) < kZeroDirectionSquared) return;
    t.LookAt(target->transform().position(), glm::vec3(0, 1, 0));
}

void MissileMover::DeclareFields(engine::content::ComponentFields<MissileMover> fields) {
    fields.Field("target", &MissileMover::target)
        .Field("speed", &MissileMover::speed)
        .Field("updateFrequency", &MissileMover::updateFrequency);
}

}  // namespace game
