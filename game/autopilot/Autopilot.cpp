#include "game/autopilot/Autopilot.h"

#include "engine/core/MathUtil.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/jetpack/JetPack.h"
#include "game/level/GameManager.h"
#include "game/player/Player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace game {

using engine::math::Clamp;

namespace {

constexpr float kGravity = 9.81f;
// How the body's velocity follows a new aim: roughly this time constant.
constexpr float kResponse = 0.35f;
// How hard the steering pulls the velocity towards the aim.
constexpr float kVelocityGain = 1.0f / 0.4f;
constexpr float kSampleSeconds = 0.15f;
// Beyond the clearance the cost fades out over this distance.
constexpr float kComfort = 1.5f;
// Lasers are given this much more room than other obstacles.
constexpr float kLaserExtra = 0.3f;
// Boxes are passed over only when they are clearly out of reach, never on a rounding error.
constexpr float kRoundingSlack = 1e-3f;
constexpr float kHit = 400.0f;
constexpr float kCarryLimit = 25.0f;
constexpr float kReach = 5.0f;  // fastest sideways or vertical aim, m/s

// Sideways the body answers slowly: a sideways push needs forward thrust with it (a sideways drag
// turns the main thrust forward, see ThrustLaw), so it comes only in part of the steps.
constexpr float kSidewaysResponse = 1.3f;

// Where the penalty of a clearance ends: it is zero from this distance on.
float PenaltyEnd(float clearance) { return clearance + kComfort; }

// `scale` weighs the spine (1) above the hanging chain.
float Penalty(float distance, float clearance, float scale = 1.0f) {
    if (distance < clearance) return scale * kHit * (1.0f + clearance - distance);
    const float gap = PenaltyEnd(clearance) - distance;
    return gap > 0.0f ? scale * 20.0f * gap * gap : 0.0f;
}

}  // namespace

Autopilot& Autopilot::Install(engine::World& world) {
    if (Autopilot* existing = Find(world)) {
        existing->SetEnabled(true);
        return *existing;
    }
    engine::GameObject& o = world.CreateObject("Autopilot");
    world.DontDestroyOnLoad(&o);
    return o.AddComponent<Autopilot>();
}

Autopilot* Autopilot::Find(engine::World& world) {
    for (engine::GameObject* root : world.rootObjects())
        if (auto* a = root->GetComponent<Autopilot>()) return a;
    return nullptr;
}

void Autopilot::OnDisable() { Release(); }

void Autopilot::Release() {
    if (pressing_ && jetpack_) jetpack_->OnAIInputPress(false);
    pressing_ = false;
    finger_.Lift();
}

void Autopilot::Touch(JetPack& jetpack, const ThrustLaw::Touch& touch) {
    if (!touch.pressed) {
        if (pressing_) jetpack.OnAIInputPress(false);
        pressing_ = false;
        return;
    }
    if (!pressing_) {
        jetpack.OnAIInputStart(glm::vec2(0.0f));
        jetpack.OnAIInputPress(true);
        pressing_ = true;
    }
    jetpack.OnAIInputPosition(touch.drag);
}

Autopilot::Autopilot() { SetSkill(PilotSkill::Expert(), 1); }

void Autopilot::SetSkill(const PilotSkill& skill, uint64_t seed) {
    skill_ = skill;
    expert_ = skill.expert();
    samples_ = std::max(1, static_cast<int>(std::lround(skill.lookAheadSeconds / kSampleSeconds)));
    finger_ = Finger(skill.fingerSpeed, skill.holdSeconds);
    // Its own stream, apart from the world's: the same seed gives the same wander.
    wanderRandom_.Seed(seed ^ 0x70696c6f74ull);
    wander_ = glm::vec2(0.0f);
    intended_.clear();
}

void Autopilot::Intend(glm::vec3 aim) {
    // The error wanders: it lasts about aimWander seconds and spreads by aimNoise.
    const float keep = std::exp(-planSeconds / std::max(skill_.aimWander, 1e-3f));
    const float spread = skill_.aimNoise * std::sqrt(1.0f - keep * keep);
    for (int axis = 0; axis < 2; ++axis) {
        // Box-Muller: a normal draw from two uniform ones.
        const float u = std::max(wanderRandom_.Value(), 1e-7f), v = wanderRandom_.Value();
        const float normal = std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
        wander_[axis] = wander_[axis] * keep + spread * normal;
    }
    intended_.emplace_back(world().time() + skill_.reactionSeconds, aim + glm::vec3(wander_, 0.0f));
}

bool Autopilot::ReadMotion(Body& body) const {
    body.mass = 0.0f;
    body.drag = 0.0f;
    Player* player = Player::instance;
    RagdollController* ragdoll = player ? player->ragdollController.get() : nullptr;
    if (!ragdoll || !ragdoll->MainJoint) return false;
    glm::vec3 momentum(0.0f);
    auto add = [&](engine::Rigidbody* rb) {
        if (!rb || rb->isKinematic) return;
        body.mass += rb->mass;
        body.drag += rb->mass * rb->drag;
        momentum += rb->mass * rb->velocity();
    };
    add(ragdoll->MainJoint.get());
    add(ragdoll->JetPackRb.get());
    for (auto& entry : ragdoll->RagdollJoints)
        if (entry.Joint) add(entry.JointRigidbody.get());
    if (ragdoll->TailJoint) add(ragdoll->TailJoint->GetComponent<engine::Rigidbody>());
    if (body.mass <= 0.0f) return false;
    body.velocity = momentum / body.mass;
    return true;
}

void Autopilot::ReadPlacement(Body& body) const {
    const RagdollController& ragdoll = *Player::instance->ragdollController;
    body.position = ragdoll.MainJoint->transform().position();
    body.chain.clear();
    const size_t n = ragdoll.RagdollJoints.size();
    for (size_t i = 1; i < n; i += 2)
        if (auto& joint = ragdoll.RagdollJoints[i].Joint)
            body.chain.push_back(joint->transform().position() - body.position);
    if (ragdoll.TailJoint)
        body.chain.push_back(ragdoll.TailJoint->transform().position() - body.position);
    else if (n > 0 && ragdoll.RagdollJoints.back().Joint)
        body.chain.push_back(ragdoll.RagdollJoints.back().Joint->transform().position() - body.position);
}

glm::vec3 Autopilot::Goal(const Body& body) const {
    const glm::vec3 p = body.position;
    glm::vec3 goal(p.x * 0.8f, cruiseHeight, p.z + cruiseSpeed);
    const float horizon = cruiseSpeed * 2.5f;
    float best = std::numeric_limits<float>::infinity();
    for (const LevelView::Pickup& pickup : view_.pickups()) {
        if (pickup.role->claimed()) continue;
        const glm::vec3 d = pickup.position - p;
        if (d.z < -0.5f || d.z > horizon) continue;
        // A pickup comes to the body once it is within reach of its magnet: no need to touch it.
        const float time = std::max(d.z, 0.0f) / cruiseSpeed + 0.3f;
        if (std::abs(d.x) > kReach * time + 2.0f || std::abs(d.y) > kReach * time + 2.0f) continue;
        const float cost = std::abs(d.x) + 1.2f * std::abs(d.y) + 0.15f * d.z;
        if (cost < best) {
            best = cost;
            goal = pickup.position;
        }
    }
    goal.y = Clamp(goal.y, minHeight + 0.3f, maxHeight - 1.0f);
    return goal;
}

void Autopilot::PrepareSamples(const Body& body) {
    pathSamples_.resize(static_cast<size_t>(samples_));
    // A pilot who reacts late knows it: until the reaction time has passed the body flies on.
    const float lag = skill_.reactionSeconds;
    for (int k = 1; k <= samples_; ++k) {
        Sample& s = pathSamples_[static_cast<size_t>(k - 1)];
        s.t = kSampleSeconds * static_cast<float>(k);
        s.weight = 1.0f - 0.04f * static_cast<float>(k);
        s.coasting = !expert_ && s.t <= lag;
        if (s.coasting) {
            s.from = body.position + body.velocity * s.t;
            continue;
        }
        const glm::vec3 p0 = expert_ ? body.position : body.position + body.velocity * lag;
        const float t = expert_ ? s.t : s.t - lag;
        // The velocity settles on the aim with a time constant per axis.
        for (int axis = 0; axis < 3; ++axis) {
            const float tau = axis == 0 ? kSidewaysResponse : kResponse;
            const float settle = tau * (1.0f - std::exp(-t / tau));
            s.from[axis] = p0[axis] + body.velocity[axis] * settle;
            s.perAim[axis] = t - settle;
        }
    }
}

void Autopilot::PredictMovers() {
    const size_t samples = static_cast<size_t>(samples_);
    moverAt_.resize(nearby_.movers.size() * samples);
    for (size_t i = 0; i < nearby_.movers.size(); ++i) {
        const LevelView::Mover& m = *nearby_.movers[i];
        if (m.motion == LevelRole::Motion::Homes) continue;  // it heads for the path point itself
        for (size_t k = 0; k < samples; ++k) moverAt_[i * samples + k] = m.Predict(pathSamples_[k].t, glm::vec3(0.0f));
    }
    // Danger measures from the spine to the mover (at - p): over all aims that lies within
    // [at - highest p, at - lowest p], and the chain is no nearer to the mover than that box is
    // to the chain's bounds. A homing mover's place depends on the aim: it is always looked at.
    moverCandidates_.clear();
    const float moverEnd = PenaltyEnd(MoverClearance());
    for (size_t k = 0; k < samples; ++k) {
        pathSamples_[k].movers = static_cast<uint32_t>(moverCandidates_.size());
        const LevelView::Box& spine = pathSamples_[k].spine;
        for (size_t i = 0; i < nearby_.movers.size(); ++i) {
            const LevelView::Mover& m = *nearby_.movers[i];
            MoverCandidate c{m.motion == LevelRole::Motion::Homes, m.position, 0.0f, m.radius};
            if (c.homes) {
                c.flight = glm::length(m.velocity) * pathSamples_[k].t;  // as Predict works it out
            } else {
                c.at = moverAt_[i * samples + k];
                const LevelView::Box toward{c.at - spine.max, c.at - spine.min};
                if (chain_.bounds().Distance(toward) - m.radius >= moverEnd) continue;
                chain_.MayBeNearest(toward, segmentScratch_);
                c.parts = nearSegments_.size();
                nearSegments_.insert(nearSegments_.end(), segmentScratch_.begin(), segmentScratch_.end());
                c.partsEnd = nearSegments_.size();
            }
            moverCandidates_.push_back(c);
        }
        pathSamples_[k].moversEnd = static_cast<uint32_t>(moverCandidates_.size());
    }
}

float Autopilot::Free(float extra) const {
    // Penalty is zero from this distance on, for the spine and the chain alike.
    return clearance + extra + kComfort + kRoundingSlack;
}

void Autopilot::LookAround(const Body& body, const LevelView::Box& aims) {
    const glm::vec3 from = body.position;
    chain_.Build(body.chain);
    const LevelView::Box& chain = chain_.bounds();
    const float behind = chain.min.z;
    // Everywhere the spine and the chain can be at a sample of any of the aims: a path point
    // grows with its aim on every axis, so the paths of the lowest and the highest aim bound them all.
    LevelView::Box reach{from, from};
    for (int k = 1; k <= samples_; ++k) {
        reach.min = glm::min(reach.min, Path(aims.min, k));
        reach.max = glm::max(reach.max, Path(aims.max, k));
    }
    reach.min += chain.min;
    reach.max += chain.max;
    auto within = [&](const LevelView::Box& box, float extra) { return !(box.Distance(reach) > Free(extra)); };

    const float nearZ = from.z + behind - 2.0f, farZ = from.z + 22.0f;
    auto near = [&](const LevelView::Box& box) { return box.max.z >= nearZ && box.min.z <= farZ; };
    view_.ObstaclesWithin(nearZ, farZ, nearby_.obstacles);
    std::erase_if(nearby_.obstacles, [&](const LevelView::Box* box) { return !within(*box, 0.0f); });
    nearby_.lasers.clear();
    for (const LevelView::Laser& laser : view_.lasers())
        if (laser.seen && near(laser.swept) && within(laser.swept, kLaserExtra)) nearby_.lasers.push_back(&laser.swept);
    nearby_.movers.clear();
    for (const LevelView::Mover& m : view_.movers())
        if (m.seen && !(std::abs(m.position.z - from.z) > 25.0f)) nearby_.movers.push_back(&m);

    // At one sample every aim's path point lies between those of the lowest and the highest aim
    // (float rounding keeps that order), so a box out of reach of all of them at that sample is out
    // of reach of each path's spine and chain there: Danger looks only at the rest.
    candidates_.clear();
    nearSegments_.clear();
    for (int k = 1; k <= samples_; ++k) {
        Sample& sample = pathSamples_[static_cast<size_t>(k - 1)];
        sample.candidates = static_cast<uint32_t>(candidates_.size());
        const glm::vec3 low = Path(aims.min, k), high = Path(aims.max, k);
        LevelView::Box& spine = sample.spine;
        spine = {glm::min(low, high), glm::max(low, high)};
        const LevelView::Box at{spine.min + chain.min, spine.max + chain.max};
        for (const LevelView::Box* box : nearby_.obstacles)
            if (!(box->Distance(at) > Free(0.0f))) AddCandidate(*box, 0.0f, spine);
        for (const LevelView::Box* swept : nearby_.lasers)
            if (!(swept->Distance(at) > Free(kLaserExtra))) AddCandidate(*swept, kLaserExtra, spine);
        sample.candidatesEnd = static_cast<uint32_t>(candidates_.size());
    }
}

void Autopilot::AddCandidate(const LevelView::Box& box, float extra, const LevelView::Box& spines) {
    // The spine and each segment are no nearer to the box, for any of the aims, than the box is
    // to where they are for all of them: one that stays out of the penalty there is left out.
    Candidate c{&box, extra, Free(extra), PenaltyEnd(clearance + extra)};
    c.min = glm::vec4(box.min, 0.0f);
    c.max = glm::vec4(box.max, 0.0f);
    c.spine = !(box.Distance(spines) >= c.penaltyEnd);
    chain_.Near(box, spines, c.penaltyEnd, segmentScratch_);
    if (!c.spine && segmentScratch_.empty()) return;
    c.segments = nearSegments_.size();
    nearSegments_.insert(nearSegments_.end(), segmentScratch_.begin(), segmentScratch_.end());
    c.segmentsEnd = nearSegments_.size();
    candidates_.push_back(c);
}

float Autopilot::Danger(glm::vec3 aim, float limit) const {
    float danger = 0.0f;
    const float chainClearance = clearance, low = minHeight, high = maxHeight;
    const LevelView::Box& chain = chain_.bounds();
    const float chainLow = chain.min.y;
    // The box distances below as LevelView::Box works them out, on lanes kept out of the loops.
    using namespace engine::lanes;
    const Vec3 chainMin = Load(chain.min), chainMax = Load(chain.max);
    const float moverClearance = MoverClearance(), moverEnd = PenaltyEnd(moverClearance);
    const Candidate* candidates = candidates_.data();
    const MoverCandidate* movers = moverCandidates_.data();
    const uint32_t* segmentList = nearSegments_.data();
    for (const Sample& s : std::span(pathSamples_.data(), static_cast<size_t>(samples_))) {
        const glm::vec3 p = s.At(aim);
        float cost = 0.0f;
        if (p.y < low) cost += 40.0f * (low - p.y) * (low - p.y + 1.0f);
        if (p.y > high) cost += 40.0f * (p.y - high);
        if (p.y + chainLow < 0.3f)
            for (const glm::vec3& c : chain_.offsets())
                if (p.y + c.y < 0.3f) cost += 10.0f * (0.3f - p.y - c.y);
        // Where the spine and the chain are at this sample: a box farther from all of it than
        // the clearance and the comfort costs nothing. A cost known to be exactly zero is left out
        // of the sum, which it would leave as it is.
        const Vec3 at = Load(p), reachMin = at + chainMin, reachMax = at + chainMax;
        for (uint32_t i = s.candidates; i < s.candidatesEnd; ++i) {
            const Candidate& near = candidates[i];
            const LevelView::Box& box = *near.box;
            const Vec3 boxMin = LoadXyz(near.min), boxMax = LoadXyz(near.max);
            if (BoxGap(boxMin, boxMax, reachMin, reachMax) > near.free) continue;
            const float spine = near.spine ? Penalty(BoxDistance(boxMin, boxMax, at), clearance + near.extra) : 0.0f;
            const std::span<const uint32_t> segments(segmentList + near.segments, near.segmentsEnd - near.segments);
            cost += chain_.Sum(spine, box, p, segments,
                               [&](float d) { return Penalty(d, chainClearance + near.extra, 0.8f); });
        }
        for (uint32_t j = s.movers; j < s.moversEnd; ++j) {
            const MoverCandidate& near = movers[j];
            const glm::vec3 toward = (near.homes ? LevelView::Mover::Homing(near.at, near.flight, p) : near.at) - p;
            // chain_.LeastDistance(toward), on the lanes above
            if (BoxDistance(chainMin, chainMax, Load(toward)) - near.radius >= moverEnd) continue;
            const std::span<const uint32_t> parts(segmentList + near.parts, near.partsEnd - near.parts);
            const float d = near.homes ? chain_.Nearest(toward, glm::length(toward))
                                       : chain_.Nearest(toward, glm::length(toward), parts);
            cost += Penalty(d - near.radius, moverClearance);
        }
        danger += s.weight * cost;
        if (danger > limit) return danger;
    }
    return danger;
}

glm::vec3 Autopilot::Plan(const Body& body) {
    const glm::vec3 p = body.position;
    const glm::vec3 goal = Goal(body);
    const float reachTime = std::max((goal.z - p.z) / cruiseSpeed, 0.6f);
    const glm::vec3 wanted(Clamp((goal.x - p.x) / reachTime, -kReach, kReach),
                           Clamp((goal.y - p.y) / reachTime, -kReach, kReach), cruiseSpeed);

    // Sideways speed comes only with forward speed; height changes come quickly at any speed.
    static constexpr float kSide[] = {-5.0f, -3.0f, -1.5f, 0.0f, 1.5f, 3.0f, 5.0f};
    static constexpr float kUp[] = {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f, 7.0f};
    // Slowing down lets the chain hang straight down under the body: speed is the safer answer.
    const float forward[] = {cruiseSpeed, cruiseSpeed + 2.0f, cruiseSpeed + 4.0f};
    // The aims' bounds, met in the aims' order: the grid's are those of its three lists.
    LevelView::Box span{wanted, wanted};
    auto include = [&](int axis, float value) {
        span.min[axis] = std::min(span.min[axis], value);
        span.max[axis] = std::max(span.max[axis], value);
    };
    for (int axis = 0; axis < 3; ++axis) include(axis, planned_[axis]);
    for (float x : kSide) include(0, x);
    for (float y : kUp) include(1, y);
    for (float z : forward) include(2, z);
    PrepareSamples(body);
    LookAround(body, span);
    PredictMovers();

    // The aims in turn: the wanted one, the last plan, then the grid, forward speed outermost.
    glm::vec3 best = wanted;
    float bestCost = std::numeric_limits<float>::infinity();
    auto consider = [&](glm::vec3 aim, float preference) {
        if (preference >= bestCost) return;
        const float cost = preference + Danger(aim, bestCost - preference);
        if (cost < bestCost) {
            bestCost = cost;
            best = aim;
        }
    };
    // How far an aim is from the wanted one: 0.6 dx dx + 0.25 dy dy + 0.4 dz dz, summed in that order.
    auto sideTerm = [&](float x) { return 0.6f * (x - wanted.x) * (x - wanted.x); };
    auto upTerm = [&](float y) { return 0.25f * (y - wanted.y) * (y - wanted.y); };
    auto forwardTerm = [&](float z) { return 0.4f * (z - wanted.z) * (z - wanted.z); };
    for (const glm::vec3& aim : {wanted, planned_})
        consider(aim, sideTerm(aim.x) + upTerm(aim.y) + forwardTerm(aim.z));
    // On the grid each axis's term is worked out once.
    std::array<float, std::size(kSide)> side;
    for (size_t i = 0; i < side.size(); ++i) side[i] = sideTerm(kSide[i]);
    for (float z : forward) {
        const float ahead = forwardTerm(z);
        for (float y : kUp) {
            const float up = upTerm(y);
            for (size_t i = 0; i < side.size(); ++i) consider({kSide[i], y, z}, side[i] + up + ahead);
        }
    }
    return best;
}

void Autopilot::Steer(JetPack& jetpack, const Body& body, glm::vec3 desired) {
    const float dt = world().fixedDeltaTime();
    const ThrustLaw law = jetpack.law();
    if (law.PerPixel(dt) <= 0.0f) return;

    glm::vec3 force = body.mass * kVelocityGain * (desired - body.velocity) +
                      glm::vec3(0.0f, body.mass * kGravity, 0.0f) + body.drag * body.velocity;
    const glm::vec3 target = force + carry_;
    // What one step cannot give is carried into the next, so the press alternates between the
    // forward and the lifting drag in the proportion that gives the force asked for.
    const glm::vec3 up = jetpack.transform().up();
    const ThrustLaw::Command command =
        expert_ ? law.Closest(target, up, dt, carry_.x) : finger_.Follow(law, target, up, dt, carry_.x);
    Touch(jetpack, command.touch);
    carry_ = target - command.force;
    const float carried = glm::length(carry_);
    if (carried > kCarryLimit) carry_ *= kCarryLimit / carried;
}

void Autopilot::Update() {
    GameManager* gm = GameManager::instance;
    if (gm && level_ && gm->currentLevel.get() == level_.get()) view_.Update(world().deltaTime());
}

void Autopilot::FixedUpdate() {
    GameManager* gm = GameManager::instance;
    if (!gm || gm->isLevelEnd || !Player::instance) {
        Release();
        return;
    }
    engine::GameObject* level = gm->currentLevel.get();
    if (level != level_.get()) {
        level_ = level;
        view_.Reset(level);
        jetpack_ = nullptr;
        pressing_ = false;
        carry_ = glm::vec3(0.0f);
        planned_ = glm::vec3(0.0f, 0.0f, cruiseSpeed);
        sincePlan_ = std::numeric_limits<float>::infinity();
        finger_.Lift();
        intended_.clear();
        wander_ = glm::vec2(0.0f);
    }
    RagdollController* ragdoll = Player::instance->ragdollController.get();
    if (!jetpack_ && ragdoll && ragdoll->JetPackRb) {
        jetpack_ = ragdoll->JetPackRb->GetComponent<JetPack>();
        pressing_ = false;
    }
    Body& body = body_;
    if (!jetpack_ || !ReadMotion(body)) return;
    sincePlan_ += world().fixedDeltaTime();
    if (sincePlan_ >= planSeconds) {
        sincePlan_ = 0.0f;
        ReadPlacement(body);
        if (expert_)
            planned_ = Plan(body);
        else
            Intend(Plan(body));
    }
    // Small slack: a plan due this step is not left for the next by a rounding of the clock.
    while (!intended_.empty() && intended_.front().first <= world().time() + 1e-6) {
        planned_ = intended_.front().second;
        intended_.pop_front();
    }
    Steer(*jetpack_, body, planned_);
}

}  // namespace game
