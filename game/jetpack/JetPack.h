#pragma once
#include "engine/scene/Component.h"
#include "game/jetpack/ThrustLaw.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class AudioSource;
class CallbackContext;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

// Turns one-finger drags (or scripted input) into forces on the jetpack, which carries the body.
// Input callbacks only store values; the physics step reads them.
class JetPack : public engine::Component {
public:
    float thrust = 100.0f;
    float maxForce = 100.0f;
    float maxTouchDrag = 300.0f;
    engine::Ref<engine::ParticleSystem> leftThruster;
    engine::Ref<engine::ParticleSystem> rightThruster;

    // Touch callbacks, bound to the player's input actions.
    void OnTouchPress(const engine::CallbackContext& context);
    void OnTouchPositionFirst(const engine::CallbackContext& context);
    void OnTouchPosition(const engine::CallbackContext& context);
    void OnTouchDeltaPosition(const engine::CallbackContext& context);
    // Scripted input: the value of OnAIInputPosition is the drag itself, clamped to maxTouchDrag.
    void OnAIInputPress(bool value);
    void OnAIInputStart(glm::vec2 startPosition);
    void OnAIInputPosition(glm::vec2 value);

    // The force law with this jetpack's settings.
    ThrustLaw law() const { return {thrust, maxForce, maxTouchDrag}; }

    void MoveJettPack();
    void EnableThrustersEffect(float leftThrusterForce, float rightThrusterForce);
    void StartThrustersAndAudio();
    void StopThrustersAndAudio();
    void EndLevelMovement();

    void Start() override;
    void FixedUpdate() override;

    bool touching() const { return isTouching; }
    glm::vec2 drag() const { return {xDifference, yDifference}; }

private:
    void PressChanged(bool pressed);

    bool isTouching = false;
    glm::vec2 startPosition{0.0f};
    float xDifference = 0.0f;
    float yDifference = 0.0f;
    engine::Ref<engine::AudioSource> jettPackAudio;
    engine::Ref<engine::Rigidbody> jettPackRb;
};

}  // namespace game
