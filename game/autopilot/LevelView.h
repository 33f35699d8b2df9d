#pragma once
#include "engine/core/Lanes.h"
#include "engine/scene/Ref.h"
#include "game/level/LevelRole.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <algorithm>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

// What a player sees of the level being played: where the pickups are, the solid things in the
// way, what moves and how fast, and where the lasers sweep. Built from the objects of the level
// copy alone (their placement, shape and motion) and the roles they carry, never from the
// classes that make them behave.
class LevelView {
public:
    struct Box {
        glm::vec3 min{0.0f}, max{0.0f};
        // glm::length(glm::max(glm::max(min - p, p - max), glm::vec3(0.0f))), to the bit.
        float Distance(glm::vec3 p) const {
            using namespace engine::lanes;
            return BoxDistance(Load(min), Load(max), Load(p));
        }
        // The distance to the nearest point of another box (0 when they touch or overlap):
        // glm::length(glm::max(glm::max(min - other.max, other.min - max), glm::vec3(0.0f))).
        float Distance(const Box& other) const {
            using namespace engine::lanes;
            return BoxGap(Load(min), Load(max), Load(other.min), Load(other.max));
        }
    };
    // A missile, a meteor: anything solid that moves.
    struct Mover {
        engine::Ref<engine::GameObject> object;
        glm::vec3 position{0.0f}, velocity{0.0f};
        float radius = 0.5f;
        LevelRole::Motion motion = LevelRole::Motion::Flies;
        // A falling one's pull and linear drag, from its rigid body.
        float gravity = 0.0f;
        float drag = 0.0f;
        bool seen = false;
        engine::Ref<engine::Rigidbody> body;  // the falling one's own body, as last found
        // Where it will be after `t` seconds if it keeps doing what it does; a homing one heads
        // for `chased` at the speed it is seen to fly.
        glm::vec3 Predict(float t, glm::vec3 chased) const;
        // Where a homing one that flies `flight` metres from `from` ends up on its way to `chased`.
        static glm::vec3 Homing(glm::vec3 from, float flight, glm::vec3 chased) {
            const glm::vec3 to = chased - from;
            const float distance = glm::length(to);
            if (distance < 1e-4f) return from;
            return from + to * (std::min(flight, distance) / distance);
        }
    };
    // A beam and the box it has been seen to sweep through.
    struct Laser {
        engine::Ref<engine::GameObject> beam;
        Box swept;
        bool seen = false;
        engine::Ref<engine::Collider> collider;  // the beam's, as last found
    };
    struct Pickup {
        engine::Ref<LevelRole> role;
        glm::vec3 position{0.0f};
    };

    // Starts over for a level copy (null: nothing to see).
    void Reset(engine::GameObject* level);
    // Looks again, `dt` seconds after the last look: positions and speeds of what moves, and every
    // kRescanSeconds a full look for objects that came or went.
    void Update(float dt);

    const std::vector<Box>& obstacles() const { return obstacles_; }
    const std::vector<Mover>& movers() const { return movers_; }
    const std::vector<Laser>& lasers() const { return lasers_; }
    const std::vector<Pickup>& pickups() const { return pickups_; }

    // The obstacles that reach into the depth range [nearZ, farZ], in the order of obstacles(),
    // found through the obstacles sorted by depth rather than by looking at every one.
    void ObstaclesWithin(float nearZ, float farZ, std::vector<const Box*>& out) const;

    static constexpr float kRescanSeconds = 0.5f;

private:
    void Scan();
    void SortByDepth();

    engine::Ref<engine::GameObject> level_;
    std::vector<Box> obstacles_;
    // Indices into obstacles_: the long ones (walls along the level) apart, the others by min.z
    // with the largest depth among them.
    static constexpr float kDeepBox = 20.0f;
    std::vector<size_t> deep_;
    std::vector<size_t> byNearEdge_;
    float deepest_ = 0.0f;
    std::vector<Mover> movers_;
    std::vector<Laser> lasers_;
    std::vector<Pickup> pickups_;
    float sinceScan_ = 0.0f;
};

}  // namespace game
