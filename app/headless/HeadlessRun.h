#pragma once
#include "app/RunSetup.h"
#include "app/headless/HeadlessMode.h"
#include "app/headless/Scenario.h"
#include "app/headless/StepRegistry.h"
#include "services/BuildSettings.h"
#include "services/sandbox/SandboxServices.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace app {

struct GameSetup;

// One headless run: a World stepped at a fixed frame time as fast as the machine allows, its real
// clock advancing with the simulated frames, the sandbox services scripted by the scenario and the
// scenario's steps fed in between frames at their times. Nothing in it reads the wall clock, so the
// same scenario, seed and starting data folder give the same trace line for line.
class HeadlessRun {
public:
    struct Options {
        Scenario scenario;
        services::BuildSettings build;
        std::filesystem::path dataDir;                      // preferences live here
        std::filesystem::path traceFile;                    // empty: no trace file
        std::function<void(const std::string&)> traceSink;  // also gets every trace line
        std::filesystem::path transformHashFile;            // empty: none (see TransformHashWriter)
        std::optional<uint64_t> seed;                       // overrides the scenario's
        std::optional<double> maxSeconds;                   // overrides the scenario's
        HeadlessMode* mode = nullptr;                       // the game's way of running, if any (not owned)
    };
    // When a run has no steps and no time cap, it ends after this many seconds.
    static constexpr double kDefaultSecondsWithoutSteps = 60.0;
    static constexpr const char* kPreferencesFile = "prefs.db";

    HeadlessRun(Options options, const StepRegistry& steps, const GameSetup& game);
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    // Sets the run up; refused with the reason (a trace or transform-hash file that cannot be
    // written, a data folder that cannot keep progress).
    engine::Status Start();
    // Steps frames until the steps are done, a quit, the time cap or SIGTERM/SIGINT (see
    // StopSignals). Returns the exit status: the mode's, 1 when the trace or the transform hashes
    // could not be written whole, 128 + the signal after one.
    int RunToEnd();

    engine::World& world() { return setup_.world(); }
    const Scenario& scenario() const { return options_.scenario; }
    services::SandboxServices& sandbox() { return setup_.sandbox(); }
    // Ends the run after the current frame (the `quit` step; also the game's own quit).
    void Quit();
    bool quitting() const { return quit_; }

private:
    void RunDueSteps();
    // Closes the trace and the transform hashes; false, with a line on stderr for each, when one
    // of them could not be written whole.
    bool CloseOutputs();

    Options options_;
    const StepRegistry& steps_;
    const GameSetup& game_;
    RunSetup setup_;
    size_t nextStep_ = 0;
    bool quit_ = false;
};

// `skyworm --headless ...`: reads the scenario and build settings, runs, and returns the process's
// exit status: 0 at the end, 2 for a scenario or setting that cannot be used, 1 when the run
// cannot start.
struct AppOptions;
int RunHeadless(const AppOptions& options);

}  // namespace app
