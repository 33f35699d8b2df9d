/*
 * Drops meteors at random intervals for as long as the object is active. Each meteor becomes a
 * child of the spawner, so the number of children serves as the count of live ones, and it falls
 * again once the MeteorDestroyer added to each copy has removed it.
 */
#include "game/hazards/MeteorSpawner.h"

#include "engine/content/ComponentFields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/hazards/MeteorDestroyer.h"

namespace game {

void MeteorSpawner::Start() {
    if (!meteor) {
        engine::Log::Error("MeteorSpawner on '" + name() + "': no meteor asset, nothing will fall");
        return;
    }
    StartRoutine(SpawnMeteors());
}

engine::Routine MeteorSpawner::SpawnMeteors() {
    while (gameObject().activeInHierarchy()) {
        // The limit is tested before the wait, and any child of this object counts towards it. At
        // the limit the loop only polls until a place is free.
        if (static_cast<int>(gameObject().children().size()) < maxActive) {
            co_await engine::WaitForSeconds(world().random().Range(minSpawnTime, maxSpawnTime));
            SpawnOne();
        } else {
            co_await engine::WaitForSeconds(kFullPollSeconds);
        }
    }
}

void MeteorSpawner::SpawnOne() {
    engine::World& w = world();
    // The range is centred on zero, not on the spawner's x; only height and depth come from the
    // spawner.
    const float x = w.random().Range(-spawnRangeX, spawnRangeX);
    const glm::vec3 at = transform().position();
    engine::GameObject& copy = w.Instantiate(*meteor, {x, at.y, at.z}, glm::quat(1, 0, 0, 0), &gameObject());
    auto& body = copy.AddComponent<engine::Rigidbody>();
    body.mass = kMeteorMass;
    body.drag = kMeteorDrag;
    body.angularDrag = kMeteorAngularDrag;
    body.useGravity = true;
    body.isKinematic = false;
    copy.AddComponent<MeteorDestroyer>().destroyDelay = kMeteorLifetime;
}

void MeteorSpawner::DeclareFields(engine::content::ComponentFields<MeteorSpawner> fields) {
    fields.Field("meteor", &MeteorSpawner::meteor)
        .Field("spawnRangeX", &MeteorSpawner::spawnRangeX)
        .Field("minSpawnTime", &MeteorSpawner::minSpawnTime)
        .Field("maxSpawnTime", &MeteorSpawner::maxSpawnTime)
        .Field("maxActive", &MeteorSpawner::maxActive);
}

}  // namespace game
