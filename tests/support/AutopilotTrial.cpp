/*
 * Plays one level by stepping a private world until the watcher reports an outcome or game time
 * runs out. The preferences are set before the scene loads, and the autopilot and watcher are
 * installed before the first step.
 */
#include "AutopilotTrial.h"

#include "engine/core/Preferences.h"
#include "engine/scene/World.h"
#include "game/autopilot/Autopilot.h"
#include "game/level/GameScene.h"
#include "services/sandbox/SandboxServices.h"

namespace testing_support {

using namespace game;

AutopilotTrial::Result AutopilotTrial::Play(const std::vector<engine::TemplateRef>& levels, int index, uint64_t seed,
                                            double maxSeconds) {
    engine::World world(seed);
    world.prefs().SetInt("levelNo", index);
    world.prefs().SetInt("levelNo_UI", index + 1);
    auto services = services::SandboxServices::Install(world);
    world.SetBuildList({GameScene::Definition(levels)});
    world.LoadScene(0);
    Autopilot::Install(world);
    LevelWatcher& watcher = LevelWatcher::Install(world);
    // The watcher's limit lies one second past the loop's, so with 60 the loop stops first and
    // outcome stays empty.
    watcher.maxSecondsPerLevel = maxSeconds + 1.0;

    Result result;
    while (world.time() < maxSeconds && watcher.outcomes().empty()) world.Step(kFrameSeconds);
    if (!watcher.outcomes().empty()) result.outcome = watcher.outcomes().front();
    result.seconds = world.time();
    result.frames = world.frameCount();
    return result;
}

}  // namespace testing_support
