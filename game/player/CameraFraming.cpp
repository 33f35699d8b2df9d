#include "game/player/CameraFraming.h"

#include "engine/core/FloatBits.h"
#include "engine/core/Lanes.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace game {

namespace {

constexpr float kPartRadius = 0.4f;    // a segment as drawn, before its swell
constexpr float kMargin = 1.25f;       // room round the body, metres
constexpr float kFocusRate = 6.0f;     // 1/s: how fast the focus follows
constexpr float kBackOffRate = 5.0f;   // 1/s: backing off for a longer or swollen body
constexpr float kCloseInRate = 0.8f;   // 1/s: closing in again, slowly enough not to pump
constexpr float kLowestCamera = 0.8f;  // never under the ground
constexpr float kLookAhead = 1.5f;     // the focus sits a little ahead of the body
constexpr float kLookAbove = 0.08f;    // and above it, by this share of the distance: the top of
                                       // the portrait screen belongs to the level's buttons

float Approach(float dt, float rate) { return 1.0f - std::exp(-rate * dt); }

}  // namespace

CameraFraming::Fit CameraFraming::Frame(const std::vector<glm::vec4>& parts, float halfWidthTangent,
                                        float minimumDistance) {
    Fit fit;
    if (parts.empty()) return fit;
    // glm::min(lo, centre - w), glm::max(hi, centre + w) and glm::length(centre - focus), lane by lane.
    using namespace engine::lanes;
    Vec3 lo = LoadXyz(parts.front()), hi = lo;
    for (const glm::vec4& p : parts) {
        const Vec3 centre = LoadXyz(p), w = SplatW(p);
        lo = Min(lo, centre - w);
        hi = Max(hi, centre + w);
    }
    fit.focus = (Store(lo) + Store(hi)) * 0.5f;
    const Vec3 focus = Load(fit.focus);
    float radius = 0.0f;
    for (const glm::vec4& p : parts) radius = std::max(radius, Length(LoadXyz(p) - focus) + p.w);
    // A sphere of `radius` fits the narrower half-angle at this distance (seen straight on, with
    // the margin for the perspective of its near side).
    const float tangent = std::max(halfWidthTangent, 0.05f);
    fit.distance = std::max(minimumDistance, (radius + kMargin) * std::sqrt(1.0f + tangent * tangent) / tangent);
    return fit;
}

void CameraFraming::Gather(bool endZone) {
    parts_.clear();
    partObjects_.clear();
    RagdollController* b = body.get();
    if (!b) return;
    if (auto* main = b->MainJoint.get()) partObjects_.push_back(&main->gameObject());
    for (const auto& entry : b->RagdollJoints)
        if (auto* joint = entry.Joint.get()) partObjects_.push_back(&joint->gameObject());
    if (auto* tail = b->TailJoint.get(); tail && tail->connectedBody) partObjects_.push_back(&tail->gameObject());
    for (engine::GameObject* o : partObjects_) {
        const engine::Transform& t = o->transform();
        const float swell = std::max({t.localScale().x, t.localScale().y, 1.0f});
        parts_.emplace_back(t.position(), kPartRadius * swell);
    }
    if (endZone && !parts_.empty()) {
        // The strips under and just ahead of the body belong in the picture too.
        const glm::vec3 head(parts_.front());
        parts_.emplace_back(head.x, 0.0f, head.z + 4.0f, 1.0f);
        parts_.emplace_back(head.x, 0.0f, head.z - 1.0f, 1.0f);
    }
}

void CameraFraming::Start() {
    if (virtualCamera && anchor && focus) {
        virtualCamera->follow = anchor;
        virtualCamera->lookAt = focus;
    }
}

void CameraFraming::Update() {
    engine::VirtualCamera* camera = virtualCamera.get();
    if (!camera || !anchor || !focus) return;
    const GameManager* gm = GameManager::instance;
    const bool lost = gm && gm->isLevelLost;
    const bool endZone = gm && gm->isLevelEnd && !lost;
    const float dt = world().deltaTime();

    glm::vec3 wantFocus = focusAt_;
    float wantDistance = distance_;
    if (lost) {
        // Where the body came apart: the camera settles there and watches the pieces fall.
        if (!lost_) {
            lost_ = true;
            lostAt_ = focusAt_;
        }
        wantFocus = lostAt_;
    } else {
        Gather(endZone);
        if (parts_.empty()) return;
        const Fit fit = Frame(parts_, halfWidthTangent, minimumDistance);
        wantFocus = fit.focus + glm::vec3(0.0f, 0.0f, kLookAhead);
        wantDistance = fit.distance;
    }
    if (!placed_) {
        placed_ = true;
        focusAt_ = wantFocus;
        distance_ = wantDistance;
    } else {
        // A frame as long as the one before blends by the same shares.
        if (!blended_ || !engine::bits::Same(dt, blendDt_)) {
            blended_ = true;
            blendDt_ = dt;
            focusBlend_ = Approach(dt, kFocusRate);
            backOffBlend_ = Approach(dt, kBackOffRate);
            closeInBlend_ = Approach(dt, kCloseInRate);
        }
        focusAt_ += (wantFocus - focusAt_) * focusBlend_;
        distance_ += (wantDistance - distance_) * (wantDistance > distance_ ? backOffBlend_ : closeInBlend_);
    }
    const glm::vec3 offset = camera->followOffset;
    const float length = glm::length(offset);
    if (!(length > 1e-4f)) return;
    glm::vec3 eye = focusAt_ + offset * (distance_ / length);
    eye.y = std::max(eye.y, kLowestCamera);
    focus->transform().SetPosition(focusAt_ + glm::vec3(0.0f, distance_ * kLookAbove, 0.0f));
    anchor->transform().SetPosition(eye - offset);
}

}  // namespace game
