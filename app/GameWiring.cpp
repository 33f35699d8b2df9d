/*
 * Loads the game's content and fills the registered GameSetup, so that code holding only a
 * GameSetup can build the scenes and run the scenario steps. WireGame does the loading that can
 * fail first and keeps the results in a closure; buildScenes later turns them into scene
 * definitions for the world it is given. AddGameSteps gives "level" and "collect" two functions
 * each: one checks the step's JSON, the other carries the step out and relies on what the first
 * accepted. Those steps reach the running level through the static GameManager and Player
 * instances, which may be null.
 */
#include "app/GameWiring.h"

#include "adkit/device/AdsSettings.h"
#include "adkit/startup/ConsentScene.h"
#include "adkit/startup/StartupScene.h"
#include "app/GameModes.h"
#include "app/GameSetup.h"
#include "app/headless/HeadlessRun.h"
#include "app/headless/StepRegistry.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/level/GameScene.h"
#include "game/player/Player.h"
#include "services/BuildSettings.h"

#include <cstdlib>

#ifndef SKYWORM_CONTENT_DIR
#define SKYWORM_CONTENT_DIR "content"
#endif

namespace app {

namespace {

void AddGameSteps(StepRegistry& steps) {
    steps.Add("level",
              {[](StrictObject& step) {
                   int result = 0;
                   // If Choice fails while the step is still ok, the key was absent, and only then
                   // is the "missing" reason given; otherwise the failure already recorded stands.
                   if (!step.Choice("result", {"win", "lose"}, result))
                       return step.ok() ? step.Fail("result", "missing (expected \"win\" or \"lose\")") : false;
                   return true;
               },
               [](HeadlessRun&, const engine::Json& step) {
                   game::GameManager* gm = game::GameManager::instance;
                   if (!gm) {
                       engine::Log::Warning("level step: no level is being played");
                       return;
                   }
                   // The check above lets through only "win" and "lose", so whatever is not "win"
                   // here is a loss.
                   if (step["result"] == "win") {
                       gm->EndLevel();
                   } else if (game::Player* player = game::Player::instance; player && player->ragdollController) {
                       player->ragdollController->LevelLostEffect();
                   } else {
                       engine::Log::Warning("level step: no player to lose with");
                   }
               }});
    steps.Add("collect", {[](StrictObject& step) {
                              int64_t count = 0;
                              if (!step.Integer("count", count, 1, 10000))
                                  return step.ok() ? step.Fail("count", "missing (expected a count of pickups)")
                                                   : false;
                              return true;
                          },
                          [](HeadlessRun&, const engine::Json& step) {
                              game::Player* player = game::Player::instance;
                              if (!player) {
                                  engine::Log::Warning("collect step: no player");
                                  return;
                              }
                              // All pickups land in one step: a count of 3 calls OnConsumption
                              // three times in a row. The check has bounded the count, so the loop
                              // makes at most 10000 calls.
                              for (int64_t i = 0, n = step["count"].get<int64_t>(); i < n; ++i) player->OnConsumption();
                          }});
    AddAutopilotStep(steps);
    AddPlayerHabitsStep(steps);
}

}  // namespace

std::filesystem::path ContentFolder() {
    // A variable that is set but empty counts as unset, so the compiled-in path is used rather
    // than an empty one.
    if (const char* env = std::getenv("SKYWORM_CONTENT"); env && *env) return env;
    return SKYWORM_CONTENT_DIR;
}

engine::Status WireGame(const std::filesystem::path& contentFolder) {
    // Every reader of shipped content reads it from here from now on (the build's settings too).
    engine::ContentFolder::Set(contentFolder);
    auto levels = game::GameScene::LoadContent(contentFolder);
    // Each failed load returns before GameSetup is touched, so a refusal leaves the earlier setup
    // as it was; the content folder has already changed by then.
    if (!levels) return engine::Failure{levels.error()};
    const std::filesystem::path settings = contentFolder / "settings";
    auto adsSettings =
        adkit::AdsSettings::LoadTemplate(settings / "device_settings.json", settings / "low_end_devices.json");
    if (!adsSettings) return engine::Failure{adsSettings.error()};
    // The ad identifiers come from the build's own file, wherever the content is read from.
    auto build = services::BuildSettings::Load(services::BuildSettings::DefaultFile());
    if (!build) return engine::Failure{"build settings: " + build.error()};
    GameSetup& setup = GameSetup::Registered();
    setup.contentFolder = contentFolder;
    // Every run starts at index 0: consent, then the start-up managers, then the game.
    setup.buildScenes = [levels = *levels, adsSettings = *adsSettings, build = *build](engine::World& world) {
        // The captured copies belong to the closure, so it can run after WireGame has returned and
        // again for another world.
        world.SetBuildList({adkit::ConsentScene::Definition(build),
                            adkit::StartupScene::Definition({adsSettings, game::GameScene::kName}),
                            game::GameScene::Definition(levels)});
    };
    setup.addSteps = AddGameSteps;
    setup.headlessMode = MakeGameHeadlessMode;
    setup.playScene = game::GameScene::kName;
    return {};
}

}  // namespace app
