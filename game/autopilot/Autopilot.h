#pragma once
#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "game/autopilot/ChainReach.h"
#include "game/autopilot/Finger.h"
#include "game/autopilot/LevelView.h"
#include "game/autopilot/PilotSkill.h"

#include <glm/vec2.hpp>
#include <cstdint>
#include <deque>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <utility>
#include <vector>

namespace game {

class JetPack;

// Flies the current level through the jetpack's scripted input, as a player's finger would:
// towards the pickups ahead and on to the end zone, around whatever it sees in the way. Every
// planSeconds it weighs a fan of velocities over the next two seconds against what it sees of
// the level (LevelView), checking the spine and the chain that hangs behind it, then turns the
// chosen velocity into a press and a drag each physics step. A sideways drag also turns the
// main thrust forward, so the press alternates between thrusting forward and lifting, in the
// proportion that gives the force asked for.
//
// A skill other than the expert's puts a person's limits between the plan and the jetpack: the
// plan is acted on reactionSeconds after what it saw, its aim wanders, a finger slides the drag
// at a limited speed and holds each press for a while, and the danger check looks less far ahead.
// Its random draws come from a generator of its own, so the world's stay as they were.
class Autopilot : public engine::Component {
public:
    float cruiseSpeed = 7.0f;   // forward speed with nothing in the way, m/s
    float cruiseHeight = 5.0f;  // flying height with nothing to fetch, m
    float minHeight = 1.5f;     // keeps the hanging chain off the ground
    float maxHeight = 16.0f;
    float clearance = 1.1f;    // how close the body may come to anything solid, m
    float planSeconds = 0.1f;  // time between two plans

    Autopilot();

    // Finds or makes the one autopilot of the world, kept across scene loads.
    static Autopilot& Install(engine::World& world);
    static Autopilot* Find(engine::World& world);

    // Flies as `skill` from the next step on; `seed` seeds its aim's wander.
    void SetSkill(const PilotSkill& skill, uint64_t seed);
    const PilotSkill& skill() const { return skill_; }

    const LevelView& view() const { return view_; }

    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    struct Body {
        glm::vec3 position{0.0f};  // the spine, which the pickups fly to
        glm::vec3 velocity{0.0f};  // of the centre of mass
        float mass = 0.0f;
        float drag = 0.0f;  // sum of mass x linear drag: the force that holds the body back per m/s
        // Where the chain hangs, relative to the spine: a few of its segments, the tail last. The
        // chain keeps roughly this shape over the next second, so it is checked along with the spine.
        std::vector<glm::vec3> chain;
    };
    // What steering needs every step: the mass, the drag and the velocity of the centre of mass.
    bool ReadMotion(Body& body) const;
    // Where the spine and the chain are, read only for a plan.
    void ReadPlacement(Body& body) const;
    glm::vec3 Goal(const Body& body) const;
    glm::vec3 Plan(const Body& body);
    // What is near enough to the body to matter for one plan, looked up once per plan.
    struct Nearby {
        std::vector<const LevelView::Box*> obstacles;
        std::vector<const LevelView::Box*> lasers;  // the boxes they sweep
        std::vector<const LevelView::Mover*> movers;
    };
    // A box that some aim's path may come near at one sample, with the room it is given and the
    // parts of the body that may come near enough to it to pay.
    struct Candidate {
        const LevelView::Box* box = nullptr;
        float extra = 0.0f;
        float free = 0.0f;        // Free(extra)
        float penaltyEnd = 0.0f;  // where the penalty for it ends
        bool spine = false;       // whether the spine may come near enough
        size_t segments = 0, segmentsEnd = 0;  // the chain's segments that may: in nearSegments_
        glm::vec4 min{0.0f}, max{0.0f};        // the box's corners, each filling a lane load
    };
    void AddCandidate(const LevelView::Box& box, float extra, const LevelView::Box& spines);
    // Fills nearby_ and the candidates of each sample for a plan whose aims lie within `aims`.
    void LookAround(const Body& body, const LevelView::Box& aims);
    // What a plan's samples share whatever the aim: the part of each path point that does not
    // depend on the aim, and where each mover that ignores the body will be.
    struct Sample {
        float t = 0.0f;
        bool coasting = false;   // before the reaction time: the body flies on, at `from`
        glm::vec3 from{0.0f};    // the path point less its aim's part
        glm::vec3 perAim{0.0f};  // the aim's weight on each axis
        float weight = 0.0f;     // of the danger seen here: less the farther ahead
        LevelView::Box spine;    // where the spine is for all the plan's aims
        // Its candidates, [candidates, candidatesEnd) in candidates_, and its movers in moverCandidates_.
        uint32_t candidates = 0, candidatesEnd = 0, movers = 0, moversEnd = 0;
        // The path point of `aim` here.
        glm::vec3 At(glm::vec3 aim) const { return coasting ? from : from + aim * perAim; }
    };
    void PrepareSamples(const Body& body);
    // Predicts the movers and picks, at each sample, those that some aim's path may come near.
    void PredictMovers();
    // Where the spine is at sample k (from 1) after the body turns to `aim`, as the pilot expects it.
    glm::vec3 Path(glm::vec3 aim, int k) const { return pathSamples_[static_cast<size_t>(k - 1)].At(aim); }
    // How far from a box (given `extra` room) the body is out of its reach.
    float Free(float extra) const;
    // The room a mover is given.
    float MoverClearance() const { return clearance + 0.6f; }
    float Danger(glm::vec3 aim, float limit) const;
    void Steer(JetPack& jetpack, const Body& body, glm::vec3 desired);
    // The plan `aim` as the skill acts on it: off by the aim's wander, and only after the reaction time.
    void Intend(glm::vec3 aim);
    void Touch(JetPack& jetpack, const ThrustLaw::Touch& touch);
    void Release();

    LevelView view_;
    Body body_;
    Nearby nearby_;
    ChainReach chain_;
    // The candidates of each sample in turn: obstacles first, then lasers, each in nearby_'s order.
    std::vector<Candidate> candidates_;
    std::vector<uint32_t> nearSegments_;    // indices into chain_.offsets(), for the candidates of both kinds
    std::vector<uint32_t> segmentScratch_;
    // A mover that some aim's path may come near at one sample. Where it is does not depend on the
    // aim unless it homes; then every part of the chain is weighed.
    struct MoverCandidate {
        bool homes = false;
        glm::vec3 at{0.0f};  // where it is at the sample; for a homing one, where it is seen now
        float flight = 0.0f;  // how far a homing one flies by the sample
        float radius = 0.0f;
        size_t parts = 0, partsEnd = 0;  // the chain's parts that may be nearest to it: in nearSegments_
    };
    std::vector<MoverCandidate> moverCandidates_;  // by sample as the candidates above
    std::vector<Sample> pathSamples_;
    std::vector<glm::vec3> moverAt_;  // [mover * samples + k - 1]; unused for homing movers
    engine::Ref<engine::GameObject> level_;
    engine::Ref<JetPack> jetpack_;
    glm::vec3 planned_{0.0f};
    glm::vec3 carry_{0.0f};
    float sincePlan_ = 1e9f;
    bool pressing_ = false;

    PilotSkill skill_;
    bool expert_ = true;
    int samples_ = 0;  // danger samples along a path: the look-ahead
    Finger finger_{0.0f, 0.0f};
    engine::Random wanderRandom_{1};
    glm::vec2 wander_{0.0f};                             // the aim's present error, m/s
    std::deque<std::pair<double, glm::vec3>> intended_;  // plans waiting for the reaction time
};

}  // namespace game
