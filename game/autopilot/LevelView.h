#pragma once
#include "engine/scene/Ref.h"

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class Collectible;

// What a player sees of the level being played: where the pickups are, the solid things in the
// way, what moves and how fast, where the lasers sweep, and where the end zone begins. Built
// from the objects of the level copy alone (their placement, shape and motion), never from the
// hazards' settings.
class LevelView {
public:
    struct Box {
        glm::vec3 min{0.0f}, max{0.0f};
        float Distance(glm::vec3 p) const;
    };
    // A missile, a meteor: anything solid that moves.
    struct Mover {
        engine::Ref<engine::GameObject> object;
        glm::vec3 position{0.0f}, velocity{0.0f};
        float radius = 0.5f;
        bool homing = false;  // turns after the body
        bool falling = false;  // pulled by gravity
        bool seen = false;
        // Where it will be after `t` seconds if it keeps doing what it does; a homing one heads
        // for `chased` at the speed it is seen to fly.
        glm::vec3 Predict(float t, glm::vec3 chased) const;
    };
    // A beam and the box it has been seen to sweep through.
    struct Laser {
        engine::Ref<engine::GameObject> beam;
        Box swept;
        bool seen = false;
    };
    struct Pickup {
        engine::Ref<Collectible> collectible;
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
    std::optional<float> endZoneZ() const { return endZoneZ_; }
    // Where the level's ground ends ahead (the far edge of the ground the body flies over).
    std::optional<float> groundEndZ() const { return groundEndZ_; }

    static constexpr float kRescanSeconds = 0.5f;

private:
    void Scan();

    engine::Ref<engine::GameObject> level_;
    std::vector<Box> obstacles_;
    std::vector<Mover> movers_;
    std::vector<Laser> lasers_;
    std::vector<Pickup> pickups_;
    std::optional<float> endZoneZ_, groundEndZ_;
    float sinceScan_ = 0.0f;
};

}  // namespace game
