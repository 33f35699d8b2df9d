/*
 * Registers three scenario actions that feed input into a running game, each as a pair of
 * functions. The first runs while the scenario is read and tests the keys through the strict
 * reader. The second runs during play and takes the same keys from the raw JSON without testing
 * them again. It therefore relies on the first: a key used at run time has to be required, with
 * its type, in the check.
 */
#include "app/headless/InputSteps.h"

#include "app/headless/HeadlessRun.h"
#include "app/headless/StepRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace app {

namespace {

// The strict reader returns false both for an absent key and for a refused one. If an error is
// already set, that message is kept and this just passes on the false; with no error so far the
// key was simply absent, which is reported here.
bool Missing(StrictObject& step, std::string_view key, const char* expected) {
    return step.ok() ? step.Fail(key, std::string("missing (expected ") + expected + ")") : false;
}

}  // namespace

void AddInputSteps(StepRegistry& r) {
    r.Add("touch", {[](StrictObject& step) {
                        int phase = 0;
                        double x = 0, y = 0;
                        if (!step.Choice("phase", {"press", "move", "release"}, phase))
                            return Missing(step, "phase", "\"press\", \"move\" or \"release\"");
                        // Off-screen positions are allowed: a drag may leave the screen.
                        if (!step.Number("x", x, -1e5, 1e5)) return Missing(step, "x", "pixels");
                        if (!step.Number("y", y, -1e5, 1e5)) return Missing(step, "y", "pixels");
                        return true;
                    },
                    [](HeadlessRun& run, const engine::Json& step) {
                        // The check let through three words, so whatever is neither press nor move
                        // is a release.
                        const std::string& p = step["phase"].get_ref<const std::string&>();
                        const engine::TouchPhase phase = p == "press"  ? engine::TouchPhase::Press
                                                         : p == "move" ? engine::TouchPhase::Move
                                                                       : engine::TouchPhase::Release;
                        run.world().System<engine::InputSystem>().FeedTouch(phase, step["x"].get<float>(),
                                                                            step["y"].get<float>());
                    }});
    r.Add("key", {[](StrictObject& step) {
                      std::string name;
                      bool down = false;
                      // An empty name is refused, but whether the input system knows the key is
                      // not tested while reading.
                      if (!step.String("name", name, false))
                          return Missing(step, "name", "a key name such as \"space\"");
                      if (!step.Bool("down", down)) return Missing(step, "down", "true or false");
                      return true;
                  },
                  [](HeadlessRun& run, const engine::Json& step) {
                      run.world().System<engine::InputSystem>().FeedKey(step["name"].get<std::string>(),
                                                                        step["down"].get<bool>());
                  }});
    r.Add("click", {[](StrictObject& step) {
                        std::string target;
                        if (!step.String("target", target, false))
                            return Missing(step, "target", "a button's object name");
                        return true;
                    },
                    [](HeadlessRun& run, const engine::Json& step) {
                        // A button that is not there or not clickable is the game's state, not a broken
                        // scenario: the UI logs why and the run goes on.
                        run.world().System<engine::UiSystem>().Click(step["target"].get<std::string>());
                    }});
}

}  // namespace app
