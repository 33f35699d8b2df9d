/*
 * Reloads whichever scene is active when Restart is called, asynchronously.
 */
#include "game/level/Testing.h"

#include "engine/scene/World.h"

namespace game {

void Testing::Restart() { world().LoadSceneAsync(world().activeSceneName()); }

}  // namespace game
