#pragma once
#include <functional>

namespace engine {
class World;
}

namespace app {

class StepRegistry;

// What the game adds to a run of `skyworm`, in either front end: its scenes (the build list, index 0
// first) and any scenario steps of its own. The front ends know nothing of the game beyond this.
struct GameSetup {
    std::function<void(engine::World&)> buildScenes;
    std::function<void(StepRegistry&)> addSteps;

    // The process's setup. Empty until the game's wiring fills it in: a run then has no scenes and
    // ends when its scenario's steps do.
    static GameSetup& Registered();
};

}  // namespace app
