/*
 * Fills the component registry with the engine's types and then the game's, each under the text
 * name that level and template files use for it. GameScene::LoadContent calls it before reading
 * any template, because a file can only name types that are already registered.
 */
#include "game/level/GameComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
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
    // Set before the work starts, so a second call returns at once and nothing is registered
    // twice. Loading the content again in the same process gets no further than this check.
    static bool done = false;
    if (done) return;
    done = true;
    engine::content::RegisterEngineComponents();

    // One line per type; each type declares its designer fields in its own .cpp (DeclareFields).
    ComponentRegistry::Register<LevelManager>("LevelManager");
    // The quoted name is what the files hold, apart from the C++ class name. Renaming the class
    // leaves the files valid, but changing the string stops files with the old name from matching.
    ComponentRegistry::Register<LevelComplete>("LevelComplete");
    ComponentRegistry::Register<EndLevel>("EndLevel");
    ComponentRegistry::Register<EndLevelMultiplier>("EndLevelMultiplier");
    ComponentRegistry::Register<GroundCollisionCheck>("GroundCollisionCheck");
    ComponentRegistry::Register<InstantKiller>("InstantKiller");
    ComponentRegistry::Register<LevelRole>("LevelRole");
    ComponentRegistry::Register<CameraFollower>("CameraFollower");
    ComponentRegistry::Register<SnakeFollower>("SnakeFollower");

    // Level content. The pickups' figures, props and effects are built in code; templates name them.
    PickupAssets::Register();
    ComponentRegistry::Register<Collectible>("Collectible");
    ComponentRegistry::Register<EmojiManager>("EmojiManager");

    // A new hazard needs its own line here as well as its class, or templates cannot name it.
    ComponentRegistry::Register<LaserController>("LaserController");
    ComponentRegistry::Register<LaserHitbox>("LaserHitbox");
    ComponentRegistry::Register<MissileMover>("MissileMover");
    ComponentRegistry::Register<MeteorSpawner>("MeteorSpawner");
    ComponentRegistry::Register<MeteorDestroyer>("MeteorDestroyer");
    ComponentRegistry::Register<TimeToLive>("TimeToLive");

    ComponentRegistry::Register<MaterialChangerPortal>("MaterialChangerPortal");
    ComponentRegistry::Register<RandomLevelManager>("RandomLevelManager");
    ComponentRegistry::Register<RandomSphereGenerator>("RandomSphereGenerator");
}

}  // namespace game
