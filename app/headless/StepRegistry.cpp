/*
 * Keeps the handlers by name and builds the set that runs start with. The scenario reader uses
 * Find and the handler's check while reading; the handler's run function acts later on the world
 * or the sandbox services. The map is sorted, so Names gives an alphabetical list whatever the
 * order of registration.
 */
#include "app/headless/StepRegistry.h"

#include "app/headless/HeadlessRun.h"
#include "app/headless/InputSteps.h"
#include "engine/scene/World.h"

namespace app {

void StepRegistry::Add(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }

// The pointer leads into the map: it stays valid while other names are added, and adding the same
// name again changes the handler it points to.
const StepRegistry::Handler* StepRegistry::Find(const std::string& name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

std::vector<std::string> StepRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : handlers_) names.push_back(name);
    return names;
}

namespace {

// The caller's read is an argument and so has finished before this body runs. That lets ok() tell
// an absent key, reported here, from a bad value that has already set its error.
bool Require(StrictObject& step, std::string_view key, bool present, const char* expected) {
    if (!present && step.ok()) return step.Fail(key, std::string("missing (expected ") + expected + ")");
    return present;
}

// Anything but the first two words means no network; the step's check admits just "none" besides
// them.
services::Reachability NetworkState(const std::string& s) {
    return s == "wifi"      ? services::Reachability::ViaLocalNetwork
           : s == "carrier" ? services::Reachability::ViaCarrierData
                            : services::Reachability::NotReachable;
}

}  // namespace

StepRegistry StepRegistry::WithBuiltIns() {
    StepRegistry r;
    // Waiting does its work through its time alone: after a wait with "after" 3, a step with
    // "after" 1 comes four seconds after the step before the wait.
    r.Add("wait", {[](StrictObject&) { return true; }, [](HeadlessRun&, const engine::Json&) {}});
    r.Add("quit", {[](StrictObject&) { return true; }, [](HeadlessRun& run, const engine::Json&) { run.Quit(); }});
    r.Add("app", {[](StrictObject& step) {
                      int state = 0;
                      return Require(step, "state", step.Choice("state", {"background", "foreground"}, state),
                                     "\"background\" or \"foreground\"");
                  },
                  [](HeadlessRun& run, const engine::Json& step) {
                      const bool background = step["state"] == "background";
                      // The platform pauses the app first; the ads network hears of it after.
                      run.world().Pause(background);
                      run.sandbox().mobileAds().ChangeAppState(background ? services::AppState::Background
                                                                          : services::AppState::Foreground);
                  }});
    r.Add("network", {[](StrictObject& step) {
                          int state = 0;
                          return Require(step, "state", step.Choice("state", {"wifi", "carrier", "none"}, state),
                                         "\"wifi\", \"carrier\" or \"none\"");
                      },
                      [](HeadlessRun& run, const engine::Json& step) {
                          run.sandbox().network().Set(NetworkState(step["state"].get<std::string>()));
                      }});
    AddInputSteps(r);
    return r;
}

}  // namespace app
