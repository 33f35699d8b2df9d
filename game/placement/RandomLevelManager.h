#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Template.h"
#include "game/level/LevelManager.h"

#include <vector>

namespace game {

// A generated level: scatters obstacles picked at random from `obstacles` at random positions
// inside a box when the level starts, as children of the level object.
class RandomLevelManager : public LevelManager {
public:
    // Its designer fields, declared in RandomLevelManager.cpp.
    static void DeclareFields(engine::content::ComponentFields<RandomLevelManager> fields);

    float XMin = -14.0f;
    float XMax = 14.0f;
    float ZMin = 27.0f;
    float ZMax = 49.0f;
    float YMin = 0.0f;
    float YMax = 27.0f;
    std::vector<engine::TemplateRef> obstacles;
    int numberOfObstacles = 5;

    void RandomObstacleSpawner(int count);
    void Start() override;
};

}  // namespace game
