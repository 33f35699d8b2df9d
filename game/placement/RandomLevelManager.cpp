/*
 * Fills the level with random obstacles at start. For each one it draws a position inside the box
 * and then an entry of the obstacle list, and creates a copy under the level object. A bad entry
 * stops the placing but leaves earlier copies where they are.
 */
#include "game/placement/RandomLevelManager.h"

#include "engine/content/ComponentFields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"

namespace game {

void RandomLevelManager::Start() { RandomObstacleSpawner(numberOfObstacles); }

// A count of zero or less places nothing. Positions are independent draws, so obstacles may
// overlap.
void RandomLevelManager::RandomObstacleSpawner(int count) {
    engine::World& w = world();
    for (int i = 0; i < count; ++i) {
        // The draws are made in the order x, y, z, index; changing it gives a different layout
        // from the same random sequence.
        const float x = w.random().Range(XMin, XMax);
        const float y = w.random().Range(YMin, YMax);
        const float z = w.random().Range(ZMin, ZMax);
        const int index = w.random().Range(0, static_cast<int>(obstacles.size()));
        // An empty list is caught here too, since no index is below a size of 0. An entry can also
        // be null, which must not be dereferenced.
        if (index >= static_cast<int>(obstacles.size()) || !obstacles[static_cast<size_t>(index)]) {
            engine::Log::Error("RandomLevelManager on '" + name() + "': obstacle " + std::to_string(index) +
                               " is missing from a list of " + std::to_string(obstacles.size()) +
                               "; nothing more is placed");
            return;
        }
        w.Instantiate(*obstacles[static_cast<size_t>(index)], {x, y, z}, glm::quat(1, 0, 0, 0), &gameObject());
    }
}

void RandomLevelManager::DeclareFields(engine::content::ComponentFields<RandomLevelManager> fields) {
    fields.Field("XMin", &RandomLevelManager::XMin)
        .Field("XMax", &RandomLevelManager::XMax)
        .Field("ZMin", &RandomLevelManager::ZMin)
        .Field("ZMax", &RandomLevelManager::ZMax)
        .Field("YMin", &RandomLevelManager::YMin)
        .Field("YMax", &RandomLevelManager::YMax)
        .Field("obstacles", &RandomLevelManager::obstacles)
        .Field("numberOfObstacles", &RandomLevelManager::numberOfObstacles);
}

}  // namespace game
