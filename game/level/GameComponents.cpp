#include "game/level/GameComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
#include "game/level/LevelManager.h"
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
    ComponentRegistry::Register<CameraFollower>("CameraFollower").Field("offset", &CameraFollower::offset);
    ComponentRegistry::Register<SnakeFollower>("SnakeFollower")
        .Field("target", &SnakeFollower::target)
        .Field("speed", &SnakeFollower::speed);
}

}  // namespace game
