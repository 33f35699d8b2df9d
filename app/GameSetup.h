#pragma once
#include "app/headless/HeadlessMode.h"
#include "engine/core/Result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace app {

class StepRegistry;
struct AppOptions;

// What the game adds to a run of `skyworm`, in either front end: its scenes (the build list, index 0
// first) and any scenario steps of its own. The front ends know nothing of the game beyond this.
struct GameSetup {
    std::function<void(engine::World&)> buildScenes;
    std::function<void(StepRegistry&)> addSteps;
    // The game's way of running headless for these options (the autopilot, a replay), or null for
    // a plain run; a refusal refuses the options (exit status 2).
    std::function<engine::Result<std::unique_ptr<HeadlessMode>>(const AppOptions&)> headlessMode;
    // The scene where the levels are played; a screenshot's frames count from its load, after the
    // start-up scenes. Empty: from the first frame.
    std::string playScene;
    // Where the game's content was read from; the window reads its look tables there too.
    std::filesystem::path contentFolder;

    // The process's setup. Empty until the game's wiring fills it in: a run then has no scenes and
    // ends when its scenario's steps do.
    static GameSetup& Registered();
};

}  // namespace app
