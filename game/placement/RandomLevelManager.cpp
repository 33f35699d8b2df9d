#include "game/placement/RandomLevelManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"

namespace game {

void RandomLevelManager::Start() { RandomObstacleSpawner(numberOfObstacles); }

void RandomLevelManager::RandomObstacleSpawner(int count) {
    engine::World& w = world();
    for (int i = 0; i < count; ++i) {
        const float x = w.random().Range(XMin, XMax);
        const float y = w.random().Range(YMin, YMax);
        const float z = w.random().Range(ZMin, ZMax);
        const int index = w.random().Range(0, static_cast<int>(obstacles.size()));
        if (index >= static_cast<int>(obstacles.size()) || !obstacles[static_cast<size_t>(index)]) {
            engine::Log::Error("RandomLevelManager on '" + name() + "': obstacle " + std::to_string(index) +
                               " is missing from a list of " + std::to_string(obstacles.size()) +
                               "; nothing more is placed");
            return;
        }
        w.Instantiate(*obstacles[static_cast<size_t>(index)], {x, y, z}, glm::quat(1, 0, 0, 0), &gameObject());
    }
}

}  // namespace game
