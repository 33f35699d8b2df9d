#include "game/level/GameComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/Log.h"
#include "game/hazards/LaserController.h"
#include "game/hazards/LaserHitbox.h"
#include "game/hazards/MeteorDestroyer.h"
#include "game/hazards/MeteorSpawner.h"
#include "game/hazards/MissileMover.h"
#include "game/hazards/TimeToLive.h"
#include "game/pickups/Collectible.h"
#include "game/pickups/EmojiManager.h"
#include "game/pickups/PickupAssets.h"
#include "game/placement/MaterialChangerPortal.h"
#include "game/placement/PortalMaterials.h"
#include "game/placement/RandomLevelManager.h"
#include "game/placement/RandomSphereGenerator.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelRole.h"
#include "game/player/CameraFollower.h"
#include "game/player/SnakeFollower.h"
#include "game/triggers/EndLevel.h"
#include "game/triggers/EndLevelMultiplier.h"
#include "game/triggers/GroundCollisionCheck.h"
#include "game/triggers/InstantKiller.h"
#include "game/triggers/LevelComplete.h"

namespace game {

using engine::content::ComponentRegistry;

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::content::RegisterEngineComponents();

    ComponentRegistry::Register<LevelManager>("LevelManager");
    ComponentRegistry::Register<LevelComplete>("LevelComplete");
    ComponentRegistry::Register<EndLevel>("EndLevel");
    ComponentRegistry::Register<EndLevelMultiplier>("EndLevelMultiplier");
    ComponentRegistry::Register<GroundCollisionCheck>("GroundCollisionCheck");
    ComponentRegistry::Register<InstantKiller>("InstantKiller");
    ComponentRegistry::Register<LevelRole>("LevelRole")
        .Field("kind", &LevelRole::kind)
        .Field("motion", &LevelRole::motion);
    ComponentRegistry::Register<CameraFollower>("CameraFollower").Field("offset", &CameraFollower::offset);
    ComponentRegistry::Register<SnakeFollower>("SnakeFollower")
        .Field("target", &SnakeFollower::target)
        .Field("speed", &SnakeFollower::speed);

    // Level content. The pickups' figures, props and effects are built in code; templates name them.
    PickupAssets::Register();
    ComponentRegistry::Register<Collectible>("Collectible")
        .Field("collectionVFX", &Collectible::collectionVFX)
        .Field("deathEmoji", &Collectible::deathEmoji)
        .Property<std::vector<std::string>>(
            "collectionSFX",
            [](Collectible& c, const std::vector<std::string>& names) {
                c.collectionSFX.clear();
                for (const auto& name : names) {
                    if (auto clip = engine::AudioClips::Find(name))
                        c.collectionSFX.push_back(clip);
                    else
                        engine::Log::Error("Collectible: no sound named '" + name + "'");
                }
            })
        .Field("emojisSize", &Collectible::emojisSize)
        .Field("propsSize", &Collectible::propsSize)
        .Field("magnetRange", &Collectible::magnetRange)
        .Field("magnetSpeed", &Collectible::magnetSpeed);
    ComponentRegistry::Register<EmojiManager>("EmojiManager").Field("propOffset", &EmojiManager::propOffset);

    ComponentRegistry::Register<LaserController>("LaserController")
        .Field("speed", &LaserController::speed)
        .Field("maxYAmplitude", &LaserController::maxYAmplitude)
        .Field("minYAmplitude", &LaserController::minYAmplitude)
        .Field("maxXAmplitude", &LaserController::maxXAmplitude)
        .Field("minXAmplitude", &LaserController::minXAmplitude)
        .Field("moveInX", &LaserController::moveInX)
        .Field("moveInY", &LaserController::moveInY);
    ComponentRegistry::Register<LaserHitbox>("LaserHitbox")
        .Field("beam", &LaserHitbox::beam)
        .Field("thickness", &LaserHitbox::thickness);
    ComponentRegistry::Register<MissileMover>("MissileMover")
        .Field("target", &MissileMover::target)
        .Field("speed", &MissileMover::speed)
        .Field("updateFrequency", &MissileMover::updateFrequency);
    ComponentRegistry::Register<MeteorSpawner>("MeteorSpawner")
        .Field("meteor", &MeteorSpawner::meteor)
        .Field("spawnRangeX", &MeteorSpawner::spawnRangeX)
        .Field("minSpawnTime", &MeteorSpawner::minSpawnTime)
        .Field("maxSpawnTime", &MeteorSpawner::maxSpawnTime)
        .Field("maxActive", &MeteorSpawner::maxActive);
    ComponentRegistry::Register<MeteorDestroyer>("MeteorDestroyer")
        .Field("destroyDelay", &MeteorDestroyer::destroyDelay);
    ComponentRegistry::Register<TimeToLive>("TimeToLive").Field("timeToLive", &TimeToLive::timeToLive);

    ComponentRegistry::Register<MaterialChangerPortal>("MaterialChangerPortal")
        .Property<std::string>("material", [](MaterialChangerPortal& p, const std::string& name) {
            p.material = PortalMaterials::Find(name);
            if (!p.material) engine::Log::Error("MaterialChangerPortal: no portal material named '" + name + "'");
        });
    ComponentRegistry::Register<RandomLevelManager>("RandomLevelManager")
        .Field("XMin", &RandomLevelManager::XMin)
        .Field("XMax", &RandomLevelManager::XMax)
        .Field("ZMin", &RandomLevelManager::ZMin)
        .Field("ZMax", &RandomLevelManager::ZMax)
        .Field("YMin", &RandomLevelManager::YMin)
        .Field("YMax", &RandomLevelManager::YMax)
        .Field("obstacles", &RandomLevelManager::obstacles)
        .Field("numberOfObstacles", &RandomLevelManager::numberOfObstacles);
    ComponentRegistry::Register<RandomSphereGenerator>("RandomSphereGenerator")
        .Field("startingPoint", &RandomSphereGenerator::startingPoint)
        .Field("endingPoint", &RandomSphereGenerator::endingPoint)
        .Field("radius", &RandomSphereGenerator::radius)
        .Field("numberOfSpheres", &RandomSphereGenerator::numberOfSpheres)
        .Field("spherePrefab", &RandomSphereGenerator::spherePrefab);
}

}  // namespace game
