#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace game {

// Keeps dropping physical meteors over the level, a random wait apart, while it has fewer than
// maxActive children. Meteors appear at an absolute world X in [-spawnRangeX, +spawnRangeX], at
// the spawner's height and depth.
class MeteorSpawner : public engine::Component {
public:
    // Its designer fields, declared in MeteorSpawner.cpp.
    static void DeclareFields(engine::content::ComponentFields<MeteorSpawner> fields);

    engine::TemplateRef meteor;
    float spawnRangeX = 4.0f;
    float minSpawnTime = 0.25f;
    float maxSpawnTime = 1.0f;
    int maxActive = 8;

    static constexpr float kMeteorMass = 5.0f;
    static constexpr float kMeteorDrag = 1.0f;
    static constexpr float kMeteorAngularDrag = 0.5f;
    static constexpr float kMeteorLifetime = 5.0f;
    static constexpr float kFullPollSeconds = 0.1f;

    engine::Routine SpawnMeteors();
    void Start() override;

private:
    void SpawnOne();
};

}  // namespace game
