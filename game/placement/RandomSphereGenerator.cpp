/*
 * Scatters copies of one asset around a line while keeping them apart. Start runs the generator,
 * which draws candidates for each copy until FarEnough accepts one against the positions placed so
 * far. If the tries run out, it logs how many were placed and stops, keeping those copies.
 */
#include "game/placement/RandomSphereGenerator.h"

#include "engine/content/ComponentFields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"

#include <vector>

namespace game {

// Compares against each placed position, so the first candidate, with an empty list, passes at
// once.
bool RandomSphereGenerator::FarEnough(const std::vector<glm::vec3>& placed, glm::vec3 candidate) {
    for (const glm::vec3& p : placed)
        if (glm::length(p - candidate) < kMinimumDistance) return false;
    return true;
}

void RandomSphereGenerator::Start() { GenerateRandomSpheres(); }

void RandomSphereGenerator::GenerateRandomSpheres() {
    // The fields are required only when there is something to place; a count of zero or less
    // passes quietly.
    if (numberOfSpheres > 0 && (!startingPoint || !endingPoint || !spherePrefab)) {
        engine::Log::Error("RandomSphereGenerator on '" + name() +
                           "': needs both end points and an asset; nothing is placed");
        return;
    }
    engine::World& w = world();
    std::vector<glm::vec3> placed;
    for (int i = 0; i < numberOfSpheres; ++i) {
        bool accepted = false;
        glm::vec3 candidate{0.0f};
        for (int attempt = 0; attempt < kMaxAttemptsPerSphere && !accepted; ++attempt) {
            const glm::vec3 a = startingPoint->transform().position(), b = endingPoint->transform().position();
            const float t = w.random().Value();
            const glm::vec3 u = w.random().InsideUnitSphere();
            // A point on the line plus a shift inside a ball of the given radius. From (0,0,0) to
            // (20,0,0) with t = 0.25, u = (0, 0.4, 0) and radius 5, this gives (5, 2, 0). Each
            // retry draws both t and u again.
            candidate = a + (b - a) * t + u * radius;
            accepted = FarEnough(placed, candidate);
        }
        if (!accepted) {
            engine::Log::Error("RandomSphereGenerator on '" + name() + "': no room for copy " + std::to_string(i + 1) +
                               " of " + std::to_string(numberOfSpheres) + " after " +
                               std::to_string(kMaxAttemptsPerSphere) + " tries; " + std::to_string(i) + " placed");
            return;
        }
        // Recorded so that later candidates are measured against this copy as well.
        placed.push_back(candidate);
        engine::GameObject& copy = w.Instantiate(*spherePrefab, candidate, glm::quat(1, 0, 0, 0));
        copy.transform().SetParent(&transform(), true);
    }
}

void RandomSphereGenerator::DeclareFields(engine::content::ComponentFields<RandomSphereGenerator> fields) {
    fields.Field("startingPoint", &RandomSphereGenerator::startingPoint)
        .Field("endingPoint", &RandomSphereGenerator::endingPoint)
        .Field("radius", &RandomSphereGenerator::radius)
        .Field("numberOfSpheres", &RandomSphereGenerator::numberOfSpheres)
        .Field("spherePrefab", &RandomSphereGenerator::spherePrefab);
}

}  // namespace game
