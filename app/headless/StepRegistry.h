#pragma once
#include "engine/core/Json.h"
#include "engine/core/StrictObject.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app {

using engine::StrictObject;

class HeadlessRun;

// The scenario steps a headless run understands, by their "do" name. The front end registers the
// built-in ones (touch, key, click, app, network, wait, quit); the game adds its own (a level
// result, an autopilot) through its GameSetup.
class StepRegistry {
public:
    struct Handler {
        // Reads the step's own keys ("at", "after" and "do" are already taken care of) and refuses
        // anything else, so a scenario fails before the run rather than in the middle of it.
        std::function<bool(StrictObject& step)> check;
        // Runs between two frames, at the step's time.
        std::function<void(HeadlessRun& run, const engine::Json& step)> run;
    };

    // A later registration of the same name replaces the earlier one.
    void Add(const std::string& name, Handler handler);
    const Handler* Find(const std::string& name) const;
    std::vector<std::string> Names() const;

    // The steps every run knows.
    static StepRegistry WithBuiltIns();

private:
    std::map<std::string, Handler> handlers_;
};

}  // namespace app
