#pragma once
#include "app/desktop/SpriteVertex.h"
#include "engine/scene/Ref.h"

#include <deque>
#include <random>
#include <vector>

namespace engine {
class ConfigurableJoint;
class GameObject;
class ParticleSystem;
class World;
}  // namespace engine

namespace app {

// What the window adds to the scene for the eye alone, never touching the world: a flash and a
// spray of sparks where a joint of a drawn body breaks, and for every jetpack-style flame (a
// looping emitter in its own space) a flame core and a fading trail, both as long as its
// thrust scale. Its randomness is its own, so a window run plays the game as headless does.
class SceneEffects {
public:
    // Once per drawn frame: notices broken joints and moves the trails on.
    void Update(const engine::World& world, double now);
    // The sparks, flashes and trails as soft discs; the flame cores as flame quads.
    void Build(glm::vec3 right, glm::vec3 up, bool trails, std::vector<SpriteVertex>& discs,
               std::vector<SpriteVertex>& flames) const;

    int breaksSeen() const { return breaks_; }

private:
    struct Watched {
        engine::Ref<engine::ConfigurableJoint> joint;
        engine::Ref<engine::GameObject> object;
        glm::vec3 position{0.0f};
        glm::vec4 color{1.0f};
    };
    struct Spark {
        glm::vec3 position, velocity;
        float age, life, size;
        glm::vec4 color;
    };
    struct Flash {
        glm::vec3 position;
        float age;
        glm::vec4 color;
    };
    struct TrailPoint {
        glm::vec3 position;
        float power;
        double time;
    };
    struct Flame {
        engine::Ref<engine::ParticleSystem> system;
        glm::vec3 nozzle{0.0f}, direction{0.0f, -1.0f, 0.0f};
        float power = 0.0f;
        bool burning = false;
        std::deque<TrailPoint> trail;
    };

    void Break(const Watched& w);
    void WatchJoints(const engine::World& world);
    void FollowFlames(const engine::World& world, double now);

    std::vector<Watched> joints_;
    std::vector<Spark> sparks_;
    std::vector<Flash> flashes_;
    std::vector<Flame> flames_;
    std::minstd_rand rng_{20241224u};
    double now_ = 0.0;
    int breaks_ = 0;
};

}  // namespace app
