/*
 * Stores the latest press and drag and spends them in FixedUpdate, which takes one of four
 * courses. At level end input is ignored: the jetpack flies forward while the ragdoll has joints
 * and otherwise sinks. Before that, a touch pushes it by ThrustLaw's forces, and no touch fades
 * the effects and clears the drag. Touch callbacks measure the drag from startPosition while
 * scripted input supplies it directly, but both end in xDifference and yDifference. Flames, volume
 * and end velocities move a dt-sized fraction per step, so they rely on repeated calls.
 */
#include "game/jetpack/JetPack.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Preferences.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/player/Player.h"

#include <cmath>

namespace game {

using engine::math::Clamp01;
using engine::math::Lerp;

namespace {
constexpr const char* kFirstTouchKey = "AppOpenCheck_";
constexpr float kFullFlame = 2.5f;
constexpr float kIdleFlame = 0.5f;
constexpr float kEndZoneSpeedPerSegment = 0.7f;

int ChainLength() {
    Player* player = Player::instance;
    if (!player || !player->ragdollController) return 0;
    return static_cast<int>(player->ragdollController->RagdollJoints.size());
}
}  // namespace

void JetPack::Start() {
    jettPackAudio = GetComponent<engine::AudioSource>();
    jettPackRb = GetComponent<engine::Rigidbody>();
}

void JetPack::PressChanged(bool pressed) {
    isTouching = pressed;
    auto& prefs = world().prefs();
    // Whichever press change comes first, down or up, sets the flag; later ones find it nonzero
    // and write nothing.
    if (prefs.GetInt(kFirstTouchKey, 0) == 0) prefs.SetInt(kFirstTouchKey, 1);
}

void JetPack::OnTouchPress(const engine::CallbackContext& context) { PressChanged(context.ReadValue<float>() == 1.0f); }
void JetPack::OnTouchPositionFirst(const engine::CallbackContext& context) {
    startPosition = context.ReadValue<glm::vec2>();
}
void JetPack::OnTouchPosition(const engine::CallbackContext& context) {
    // Relative to startPosition, so OnTouchPositionFirst has to run before this for the drag to
    // belong to the current touch. It is not clamped here; Push limits the resulting force
    // instead.
    glm::vec2 d = context.ReadValue<glm::vec2>() - startPosition;
    xDifference = d.x;
    yDifference = d.y;
}
void JetPack::OnTouchDeltaPosition(const engine::CallbackContext& context) { (void)context.ReadValue<glm::vec2>(); }

void JetPack::OnAIInputPress(bool value) { isTouching = value; }
void JetPack::OnAIInputStart(glm::vec2 value) { startPosition = value; }
void JetPack::OnAIInputPosition(glm::vec2 value) {
    // With the default limit of 300, (450, -20) becomes (300, -20).
    const glm::vec2 drag = law().ClampDrag(value);
    xDifference = drag.x;
    yDifference = drag.y;
}

void JetPack::FixedUpdate() {
    const float dt = world().deltaTime();
    GameManager* gm = GameManager::instance;
    if (gm && gm->isLevelEnd) {
        if (ChainLength() >= 1) {
            StartThrustersAndAudio();
            EndLevelMovement();
        } else {
            StopThrustersAndAudio();
            // At a dt of 0.02 the factor is 0.08, so each step closes 8% of the gap to a descent
            // of 1 unit per second.
            if (jettPackRb)
                jettPackRb->SetVelocity(Lerp(jettPackRb->velocity(), glm::vec3(0, -1, 0), Clamp01(4.0f * dt)));
        }
    } else if (isTouching) {
        MoveJettPack();
        StartThrustersAndAudio();
    } else {
        StopThrustersAndAudio();
        // Cleared so that a new press does not push along the previous drag before its own
        // position arrives.
        xDifference = 0.0f;
        yDifference = 0.0f;
    }
}

void JetPack::MoveJettPack() {
    // Each of the two forces is capped at maxForce separately. With the defaults and a dt of 0.02
    // the main thrust would be 100 * 300 * 0.02 = 600 and is cut to 100.
    const ThrustLaw::Force force = law().Push({xDifference, yDifference}, transform().up(), world().deltaTime());
    if (jettPackRb) {
        jettPackRb->AddForce(force.main, engine::ForceMode::Force);
        jettPackRb->AddForce(force.push, engine::ForceMode::Force);
    }

    // The flame opposite the drag grows with it: 150 to the right out of 300 gives 1.25 on the
    // left and 0.5 on the right. With no sideways drag both burn in full.
    float left = kFullFlame, right = kFullFlame;
    if (xDifference > 0.0f) {
        left = std::abs(xDifference) * kFullFlame / maxTouchDrag;
        right = kIdleFlame;
    } else if (xDifference < 0.0f) {
        right = std::abs(xDifference) * kFullFlame / maxTouchDrag;
        left = kIdleFlame;
    }
    EnableThrustersEffect(left, right);
}

void JetPack::EnableThrustersEffect(float leftThrusterForce, float rightThrusterForce) {
    // The sizes are targets, not immediate values: at a dt of 0.02 each call closes 2% of the gap.
    // The flame's parent is scaled, so a flame without one is skipped.
    const float t = Clamp01(world().deltaTime());
    auto scaleFlame = [t](engine::ParticleSystem* flame, float size) {
        if (!flame) return;
        engine::GameObject* parent = flame->gameObject().parentObject();
        if (!parent) return;
        engine::Transform& tr = parent->transform();
        tr.SetLocalScale(Lerp(tr.localScale(), glm::vec3(1.0f) * size, t));
    };
    scaleFlame(leftThruster.get(), leftThrusterForce);
    scaleFlame(rightThruster.get(), rightThrusterForce);
}

void JetPack::StartThrustersAndAudio() {
    const float dt = world().deltaTime();
    for (engine::ParticleSystem* flame : {rightThruster.get(), leftThruster.get()})
        if (flame && !flame->isPlaying()) flame->Play();
    if (!jettPackAudio) return;
    if (jettPackAudio->isPlaying()) {
        jettPackAudio->SetVolume(Lerp(jettPackAudio->volume(), 1.0f, Clamp01(dt)));
    } else {
        // Silenced before Play so that the sound fades in over the following steps.
        jettPackAudio->SetVolume(0.0f);
        jettPackAudio->Play();
    }
}

void JetPack::StopThrustersAndAudio() {
    const float dt = world().deltaTime();
    for (engine::ParticleSystem* flame : {rightThruster.get(), leftThruster.get()})
        if (flame && flame->isPlaying()) flame->Stop();
    if (!jettPackAudio || !jettPackAudio->isPlaying()) return;
    jettPackAudio->SetVolume(Lerp(jettPackAudio->volume(), 0.0f, Clamp01(2.0f * dt)));
    // The fade only shrinks the volume by a fraction, so it needs a cutoff to end. At a dt of 0.02
    // it loses 4% per step and gets from 1 to 0.01 in 113 steps.
    if (jettPackAudio->volume() <= 0.01f) {
        jettPackAudio->Stop();
        jettPackAudio->SetVolume(0.0f);
    }
}

void JetPack::EndLevelMovement() {
    if (!jettPackRb) return;
    const float dt = world().deltaTime();
    // A thrust of 100 and three joints give a target of 100 * 3 * 0.7 = 210 along +Z, so a longer
    // remaining chain flies faster.
    glm::vec3 target = glm::vec3(0, 0, 1) * thrust * static_cast<float>(ChainLength()) * kEndZoneSpeedPerSegment;
    jettPackRb->SetVelocity(Lerp(jettPackRb->velocity(), target, Clamp01(dt)));
    jettPackRb->SetAngularVelocity(glm::vec3(0.0f));
}

}  // namespace game
