/*
 * Grows, shortens and breaks up the player's chain of jointed segments, and decides when the body
 * is too damaged to go on. Physics can break a joint between calls, so AddNewJoint, RemoveJoint
 * and CheckHealth first call CheckNullJoints, which ends the list at the first missing joint.
 * Start has to record the break thresholds before other methods alter them, since AddNewJoint
 * later writes the recorded values back. A pickup goes through PlayCollectionEffect, which adds a
 * segment and then sends a scaling wave along the body. Losing the last segment in RemoveJoint
 * ends the level, while a failed CheckHealth leads to LevelLostEffect.
 */
#include "game/body/RagdollController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/input/PlayerInput.h"
#include "game/level/GameManager.h"
#include "services/Vibration.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace game {

using engine::ConfigurableJoint;
using engine::Rigidbody;

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kSegmentSpacing = 0.8f;
constexpr float kTailSpacing = 1.6f;
constexpr float kLostSpring = 5.0f;
constexpr float kExplosionForce = 20.0f;
constexpr float kExplosionRadius = 10.0f;
constexpr float kThrowOffAcceleration = 1000.0f;
constexpr float kWavePartDuration = 0.7f;
constexpr float kWaveScaleAcross = 2.5f;
constexpr float kWaveScaleAlong = 3.0f;
constexpr float kWaveOverlap = 0.2f;

// Two extremes are used besides the recorded values: infinity, which no finite load exceeds, and
// zero, which lets the joint go.
void SetThresholds(ConfigurableJoint& joint, float force, float torque) {
    joint.breakForce = force;
    joint.breakTorque = torque;
}

void Vibrate(engine::World& world) {
    if (auto* v = world.GetService<services::Vibration>()) v->Vibrate();
}
}  // namespace

// Reads the thresholds off the joint itself, so it must run while the joint still has its built
// values and not a temporary zero or infinity. An entry without a joint keeps what it had.
void RagdollController::JointDriveController::SetInitialValues() {
    if (!Joint) return;
    BreakForce = Joint->breakForce;
    BreakTorque = Joint->breakTorque;
    JointRigidbody = Joint->GetComponent<Rigidbody>();
}

void RagdollController::Start() {
    ragdollAudio = GetComponent<engine::AudioSource>();
    for (auto& entry : RagdollJoints) entry.SetInitialValues();
}

void RagdollController::Update() {
    if (!FootPlacement || !JetPackRb) return;
    auto& foot = FootPlacement->transform();
    // The foot closes a fraction of the remaining gap equal to the frame time: 2% in a 0.02 s
    // frame. The clamp keeps a frame longer than one second from overshooting the jetpack.
    float t = engine::math::Clamp01(world().deltaTime());
    foot.SetPosition(engine::math::Lerp(foot.position(), JetPackRb->transform().position(), t));
}

// Walks from the spine outwards and keeps only the entries before the first missing joint. With
// joints A, B, missing, D, E the list becomes A, B, while D and E are released. Afterwards every
// remaining entry has a joint, which RemoveJoint relies on when it dereferences the last one.
void RagdollController::CheckNullJoints() {
    bool cut = false;
    std::vector<JointDriveController> kept;
    kept.reserve(RagdollJoints.size());
    for (auto& entry : RagdollJoints) {
        if (!entry.Joint) {
            cut = true;
            continue;
        }
        if (cut) {
            // Everything behind a break falls away: released at the next physics step.
            SetThresholds(*entry.Joint, 0.0f, 0.0f);
            continue;
        }
        kept.push_back(entry);
    }
    RagdollJoints = std::move(kept);
}

void RagdollController::AddNewJoint() {
    CheckNullJoints();
    // Teleporting the tail and rewiring joints could load the chain for a moment, so nothing may
    // break until the new segment is in place.
    for (auto& entry : RagdollJoints)
        if (entry.Joint) SetThresholds(*entry.Joint, kInfinity, kInfinity);
    // The exception stops here so that the loop below still runs; otherwise a failed attachment
    // would leave the whole chain unbreakable.
    try {
        AttachNewSegment();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Error adding new joint: ") + e.what());
    }
    for (auto& entry : RagdollJoints)
        if (entry.Joint) SetThresholds(*entry.Joint, entry.BreakForce, entry.BreakTorque);
}

void RagdollController::AttachNewSegment() {
    // The remembered last part may have broken off, in which case the end of the pruned chain
    // takes its place.
    if (!CurrLastPart && !RagdollJoints.empty()) CurrLastPart = RagdollJoints.back().Joint;
    if (!CurrLastPart) throw std::runtime_error("the chain has no last part to attach to");
    if (!SnakeJoint) throw std::runtime_error("no segment template");
    engine::Transform& last = CurrLastPart->transform();
    glm::vec3 p = last.position(), f = last.forward(), e = last.eulerAngles();
    engine::GameObject* parent = CurrLastPart->gameObject().parentObject();

    engine::GameObject& copy = world().Instantiate(*SnakeJoint, parent);
    copy.transform().SetPosition(p + kSegmentSpacing * f);
    copy.transform().SetEulerAngles(e);
    if (TailJoint) {
        TailJoint->transform().SetPosition(copy.transform().position() - kTailSpacing * copy.transform().forward());
        TailJoint->transform().SetEulerAngles(copy.transform().eulerAngles());
    }
    auto* joint = copy.GetComponent<ConfigurableJoint>();
    auto* body = copy.GetComponent<Rigidbody>();
    if (!joint || !body) throw std::runtime_error("the segment template has no joint or rigid body");
    joint->connectedBody = CurrLastPart->GetComponent<Rigidbody>();
    // The tail now hangs on the new segment, so the segment sits between the old last part and the
    // tail.
    if (TailJoint) TailJoint->connectedBody = body;
    CurrLastPart = joint;
    JointDriveController entry;
    entry.Joint = joint;
    // The copy was made after AddNewJoint raised the thresholds of the listed joints, so this
    // records the template's own values and not infinity.
    entry.SetInitialValues();
    RagdollJoints.push_back(entry);
}

void RagdollController::PlayCollectionEffect() {
    AddNewJoint();
    StartRoutine(PlayWaveEffect());
}

// The parts a wave starts now runs along, as the first `count` entries of a list that waves share:
// a wave outlives the next pickup by the length of the body, so with each wave keeping a list of
// its own a long body eaten up fast held memory growing with the square of its length. While the
// chain only grows, each new wave's parts extend the shared list.
std::pair<std::shared_ptr<const std::vector<engine::Ref<engine::GameObject>>>, size_t> RagdollController::WaveParts() {
    std::vector<engine::GameObject*> now;
    now.reserve(RagdollJoints.size() + 1);
    if (MainJoint) now.push_back(&MainJoint->gameObject());
    for (auto& entry : RagdollJoints)
        if (entry.Joint) now.push_back(&entry.Joint->gameObject());
    auto& shared = waveParts_;
    // The size test comes first because std::equal reads as many entries from `now` as the shared
    // list holds. A part that was lost or replaced fails the comparison and starts a new list;
    // waves already running keep the old one alive through their shared pointer.
    bool extends =
        shared && shared->size() <= now.size() &&
        std::equal(shared->begin(), shared->end(), now.begin(),
                   [](const engine::Ref<engine::GameObject>& a, engine::GameObject* b) { return a.get() == b; });
    if (!extends) shared = std::make_shared<std::vector<engine::Ref<engine::GameObject>>>();
    for (size_t i = shared->size(); i < now.size(); ++i) shared->emplace_back(now[i]);
    // The count fixes this wave's length, as a later wave may append to the same list while this
    // one is still running.
    return {shared, now.size()};
}

engine::Routine RagdollController::PlayWaveEffect() {
    auto [parts, count] = WaveParts();
    for (size_t i = 0; i < count; ++i) {
        StartRoutine(ScalePart((*parts)[i], kWaveScaleAcross, kWaveScaleAlong, kWavePartDuration));
        // Parts start 0.7 * 0.2 = 0.14 s apart but take 0.7 s each, so about five are swelling or
        // shrinking at once. On a body of ten parts the last one starts after about 1.26 s.
        co_await engine::WaitForSeconds(kWavePartDuration * kWaveOverlap);
    }
}

// Scales a part up during the first half of the duration and back during the second. With 0.7 s
// and a target of (2.5, 3, 1), it is at (1.75, 2, 1) after 0.175 s and peaks at 0.35 s.
engine::Routine RagdollController::ScalePart(engine::Ref<engine::GameObject> part, float maxScaleX, float maxScaleY,
                                             float duration) {
    const glm::vec3 rest(1.0f), target(maxScaleX, maxScaleY, 1.0f);
    const float half = duration * 0.5f;
    float elapsed = 0.0f;
    while (elapsed < half) {
        // The part can disappear while the routine is suspended, so it is tested again after each
        // wait, before it is used.
        if (!part) co_return;
        elapsed += world().deltaTime();
        part->transform().SetLocalScale(engine::math::Lerp(rest, target, engine::math::Clamp01(elapsed / half)));
        co_await engine::NextFrame();
    }
    elapsed = 0.0f;
    while (elapsed < half) {
        if (!part) co_return;
        elapsed += world().deltaTime();
        part->transform().SetLocalScale(engine::math::Lerp(target, rest, engine::math::Clamp01(elapsed / half)));
        co_await engine::NextFrame();
    }
    // Also covers a duration of zero, where neither loop runs.
    if (part) part->transform().SetLocalScale(rest);
}

void RagdollController::RemoveJoint() {
    CheckNullJoints();
    GameManager* gm = GameManager::instance;
    if (RagdollJoints.empty()) {
        if (gm) gm->EndLevel();
        return;
    }
    const glm::vec3 throwOff = glm::vec3(0, 1, 0) * kThrowOffAcceleration;
    // The tail goes first: while it is attached, a call releases only the tail and leaves the list
    // of segments as it is.
    if (TailJoint) {
        SetThresholds(*TailJoint, 0.0f, 0.0f);
        if (auto* tailBody = TailJoint->GetComponent<Rigidbody>())
            tailBody->AddForce(throwOff, engine::ForceMode::Acceleration);
        return;
    }
    // A copy, because the entry is still needed for the push and is then popped from the list.
    JointDriveController last = RagdollJoints.back();
    SetThresholds(*last.Joint, 0.0f, 0.0f);
    if (last.JointRigidbody) last.JointRigidbody->AddForce(throwOff, engine::ForceMode::Acceleration);
    RagdollJoints.pop_back();
    if (!RagdollJoints.empty())
        CurrLastPart = RagdollJoints.back().Joint;
    else if (gm)
        gm->EndLevel();
}

// Only a spine check looks at the force on the main body. Either way the level is lost when the
// first joint is gone or too few segments remain: with JointCheckCount at 2, two segments pass and
// one does not.
void RagdollController::CheckHealth(bool isSpine) {
    CheckNullJoints();
    if (isSpine && MainJoint && glm::length(MainJoint->GetAccumulatedForce()) > 600.0f) {
        LevelLostEffect();
        return;
    }
    if (!firstJointAttachedToMain || static_cast<int>(RagdollJoints.size()) < JointCheckCount) LevelLostEffect();
}

void RagdollController::MakeInvincible() {
    CheckHealth(false);
    // Only the joints change here; the recorded thresholds stay in the entries, and the next
    // AddNewJoint applies them again.
    for (auto& entry : RagdollJoints)
        if (entry.Joint) SetThresholds(*entry.Joint, kInfinity, kInfinity);
    Vibrate(world());
}

void RagdollController::LevelLostEffect() {
    GameManager* gm = GameManager::instance;
    if (!gm || gm->isLevelLost || gm->isLevelEnd) return;
    // Set before the effects so that a further call returns at the guard above and the loss plays
    // once.
    gm->isLevelLost = true;

    ConfigurableJoint* spineJoint = MainJoint ? MainJoint->GetComponent<ConfigurableJoint>() : nullptr;
    if (spineJoint) {
        spineJoint->angularXDrive.positionSpring = kLostSpring;
        spineJoint->angularYZDrive.positionSpring = kLostSpring;
    }
    if (JetPackRb)
        if (auto* jetJoint = JetPackRb->GetComponent<engine::FixedJoint>()) {
            jetJoint->breakForce = 0.0f;
            jetJoint->breakTorque = 0.0f;
        }
    if (spineJoint) SetThresholds(*spineJoint, 0.0f, 0.0f);
    // Segments behind an earlier break are released and dropped here, so the push below reaches
    // only those still in the chain.
    CheckNullJoints();
    for (auto& entry : RagdollJoints) {
        if (entry.Joint) SetThresholds(*entry.Joint, 0.0f, 0.0f);
        if (entry.JointRigidbody)
            entry.JointRigidbody->AddExplosionForce(kExplosionForce, entry.JointRigidbody->transform().position(),
                                                    kExplosionRadius);
    }
    for (Rigidbody* body : {JetPackRb.get(), MainJoint.get()})
        if (body) body->AddExplosionForce(kExplosionForce, body->transform().position(), kExplosionRadius);
    // The player's input sits on the parent object, not on this one.
    if (auto* parent = gameObject().parentObject())
        if (auto* input = parent->GetComponent<engine::PlayerInput>()) input->SetEnabled(false);
    if (ragdollAudio) ragdollAudio->Play();
    Vibrate(world());
    gm->LostLevel(3.0f);
}

}  // namespace game
