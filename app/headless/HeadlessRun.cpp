/*
 * Runs the game without a window, from command-line options to exit status. RunHeadless loads the
 * build settings, registers the step actions, reads the scenario, makes the game's mode and hands
 * them to a HeadlessRun. Start must succeed before RunToEnd, whose loop runs the due steps, then
 * the mode, then one world frame, until something ends it. The closing part then tells the world
 * and the mode, closes the output files and settles the status.
 */
#include "app/headless/HeadlessRun.h"

#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "app/headless/ScenarioReader.h"
#include "app/headless/StopSignals.h"
#include "app/headless/TransformHashWriter.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

#include <cstdio>

namespace app {

namespace {
// Slack in seconds for rounding in the summed clock: a step at 0.1 still runs when the clock reads
// 0.0999999999, not a frame later.
constexpr double kEpsilon = 1e-9;

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}
}  // namespace

// The registry and the game are kept by reference, so both must outlive the run.
HeadlessRun::HeadlessRun(Options options, const StepRegistry& steps, const GameSetup& game)
    : options_(std::move(options)), steps_(steps), game_(game) {}

HeadlessRun::~HeadlessRun() = default;

engine::Status HeadlessRun::Start() {
    const Scenario& scenario = options_.scenario;
    RunSetup::Options o;
    // A seed given in the options wins, even 0, because its presence is tested and not its value.
    o.seed = options_.seed.value_or(scenario.seed);
    o.sandbox = scenario.sandbox;
    o.prefs.assign(scenario.prefs.begin(), scenario.prefs.end());
    o.preferencesFile = options_.dataDir / kPreferencesFile;
    o.traceFile = options_.traceFile;
    o.traceSink = options_.traceSink;
    o.secrets = options_.build.Secrets();
    if (engine::Status started = setup_.Start(o, game_); !started) return started;
    // Played on, the run would look fine while every level won is forgotten.
    if (!setup_.unsavedReason().empty()) return engine::Failure{setup_.unsavedReason()};
    if (!options_.transformHashFile.empty()) {
        // Physics first, so each line is written after the physics step of its fixed step.
        world().System<engine::PhysicsWorld>();
        if (engine::Status opened = world().System<TransformHashWriter>().Open(options_.transformHashFile); !opened)
            return opened;
    }
    engine::Log::Info("Headless run: seed " + std::to_string(o.seed) + ", " + std::to_string(scenario.steps.size()) +
                      " steps, " + std::to_string(world().sceneCountInBuildSettings()) + " scenes");
    setup_.LoadFirstScene();
    if (options_.mode) options_.mode->Started(*this);
    return {};
}

void HeadlessRun::Quit() { quit_ = true; }

void HeadlessRun::RunDueSteps() {
    const auto& steps = options_.scenario.steps;
    // Steps run strictly in list order, so one that is not yet due holds back those behind it.
    // Several due at once run before the same frame, and a quit among them leaves the rest unrun.
    while (nextStep_ < steps.size() && !quit_ && steps[nextStep_].at <= world().realtimeSinceStartup() + kEpsilon) {
        // The index moves on before the step runs, so each step runs at most once.
        const ScenarioStep& step = steps[nextStep_++];
        // The reader refused unknown actions, so every step has its handler.
        steps_.Find(step.action)->run(*this, step.json);
    }
}

int HeadlessRun::RunToEnd() {
    const Scenario& scenario = options_.scenario;
    HeadlessMode* mode = options_.mode;
    const bool modeEnds = mode && mode->EndsRunItself();
    const bool hasSteps = !scenario.steps.empty();
    // The first that applies sets the cap: the option, the scenario's own, 60 seconds when neither
    // steps nor mode would end the run, else this maximum.
    double cap = Scenario::kMaxSeconds;  // no run goes on for ever, whatever its mode
    if (options_.maxSeconds)
        cap = *options_.maxSeconds;
    else if (scenario.maxSeconds)
        cap = *scenario.maxSeconds;
    else if (!hasSteps && !modeEnds)
        cap = kDefaultSecondsWithoutSteps;
    const float frame = static_cast<float>(scenario.frameTime);

    std::string why;
    int stopSignal = 0;
    while (true) {
        // Polled between frames, so a signal lets the current frame finish and the run still goes
        // through the closing part below.
        if ((stopSignal = StopSignals::Received())) {
            why = StopSignals::Name(stopSignal);
            break;
        }
        RunDueSteps();
        // A quit from a step ends the run before another frame; one from the mode's BeforeFrame is
        // seen here only after that frame has run.
        if (quit_) {
            why = "quit step";
            break;
        }
        if (mode) mode->BeforeFrame(*this, frame);
        world().Step(frame);
        if (world().quitRequested()) {
            why = "the game quit";
            break;
        }
        if (mode && mode->Finished(*this)) {
            why = "done";
            break;
        }
        // Tested after world().Step, so the last step still gets one frame to take effect.
        if (hasSteps && !modeEnds && nextStep_ >= scenario.steps.size()) {
            why = "steps done";
            break;
        }
        if (world().realtimeSinceStartup() + kEpsilon >= cap) {
            why = "time cap";
            break;
        }
    }
    world().Quit();  // components hear of the quit as on a phone (records are written)
    engine::Log::Info("Headless run ended (" + why + ") at " + Seconds(world().realtimeSinceStartup()) + " s, frame " +
                      std::to_string(world().frameCount()));
    // The mode ends while the trace and hash files are still open; they are closed next.
    int status = mode ? mode->Ended(*this) : 0;
    // Incomplete output replaces whatever status the mode gave, while unsaved progress below only
    // turns a 0 into 1.
    if (!CloseOutputs()) status = 1;
    if (!setup_.ProgressSaved()) {
        std::fprintf(stderr, "skyworm: some progress of this run was not saved to %s (see the errors above)\n",
                     (options_.dataDir / kPreferencesFile).c_str());
        if (status == 0) status = 1;
    }
    // A signal outranks every other status: SIGINT (2) gives 130, SIGTERM (15) gives 143.
    return stopSignal ? 128 + stopSignal : status;
}

bool HeadlessRun::CloseOutputs() {
    bool whole = true;
    // Notes a failure without returning, so a bad hash file does not keep the trace from being
    // closed.
    const auto report = [&whole](const engine::Status& closed) {
        if (closed) return;
        std::fprintf(stderr, "skyworm: %s\n", closed.error().c_str());
        whole = false;
    };
    if (TransformHashWriter* hashes = world().FindSystem<TransformHashWriter>()) report(hashes->Close());
    if (setup_.trace()) report(setup_.trace()->Close());
    return whole;
}

int RunHeadless(const AppOptions& options) {
    auto build = services::BuildSettings::Load(services::BuildSettings::DefaultFile());
    if (!build) {
        std::fprintf(stderr, "skyworm: build settings: %s\n", build.error().c_str());
        return 2;
    }

    const GameSetup& game = GameSetup::Registered();
    StepRegistry steps = StepRegistry::WithBuiltIns();
    // The game's actions must be registered before the scenario is read, because the reader
    // refuses unknown ones.
    if (game.addSteps) game.addSteps(steps);

    Scenario scenario;
    if (!options.scenarioFile.empty()) {
        auto read = ScenarioReader(steps, *build).ReadFile(options.scenarioFile);
        if (!read) {
            std::fprintf(stderr, "skyworm: %s\n", read.error().c_str());
            return 2;
        }
        scenario = std::move(*read);
    }

    std::unique_ptr<HeadlessMode> mode;
    if (game.headlessMode) {
        engine::Result<std::unique_ptr<HeadlessMode>> made = game.headlessMode(options);
        if (!made) {
            std::fprintf(stderr, "skyworm: %s\n", made.error().c_str());
            return 2;
        }
        mode = std::move(*made);
    }

    HeadlessRun::Options o;
    // A plain pointer: mode is declared before run in this function, so it is destroyed after it.
    o.mode = mode.get();
    o.scenario = std::move(scenario);
    // Moved only now, as the scenario reader above still needed the settings.
    o.build = std::move(*build);
    o.dataDir = engine::DataFolder::Get();
    o.traceFile = options.traceFile;
    o.transformHashFile = options.transformHashFile;
    o.seed = options.seed;
    o.maxSeconds = options.maxSeconds;
    // Declared ahead of run, so it is in place during Start and outlasts the run.
    StopSignals stopSignals;
    HeadlessRun run(std::move(o), steps, game);
    if (engine::Status started = run.Start(); !started) {
        std::fprintf(stderr, "skyworm: %s\n", started.error().c_str());
        return 1;
    }
    return run.RunToEnd();
}

}  // namespace app
