#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

#include <glm/vec3.hpp>
#include <vector>

namespace game {

// Scatters copies of one asset around the straight line between two points, each within
// `radius` of a point sampled on the line and at least kMinimumDistance from every other copy.
class RandomSphereGenerator : public engine::Component {
public:
    // Its designer fields, declared in RandomSphereGenerator.cpp.
    static void DeclareFields(engine::content::ComponentFields<RandomSphereGenerator> fields);

    engine::Ref<engine::GameObject> startingPoint;
    engine::Ref<engine::GameObject> endingPoint;
    float radius = 5.0f;
    int numberOfSpheres = 10;
    engine::TemplateRef spherePrefab;

    static constexpr float kMinimumDistance = 4.0f;
    // Candidates drawn for one copy before the generator gives up on the rest: a layout with no
    // room left would otherwise draw for ever and hang the level.
    static constexpr int kMaxAttemptsPerSphere = 10000;

    // A candidate may sit exactly kMinimumDistance from a placed copy, never closer.
    static bool FarEnough(const std::vector<glm::vec3>& placed, glm::vec3 candidate);

    void GenerateRandomSpheres();
    void Start() override;
};

}  // namespace game
