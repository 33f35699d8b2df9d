#include "app/headless/HeadlessRun.h"

#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "app/headless/ScenarioReader.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/core/SqlitePreferences.h"
#include "engine/scene/World.h"

#include <cstdio>
#include <limits>

namespace app {

namespace {
constexpr double kEpsilon = 1e-9;

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}
}  // namespace

HeadlessRun::HeadlessRun(Options options, const StepRegistry& steps, const GameSetup& game)
    : options_(std::move(options)), steps_(steps), game_(game) {}

HeadlessRun::~HeadlessRun() {
    // The trace listens to the world; it stops before the world goes.
    if (trace_) trace_->Detach();
    world_.reset();
}

bool HeadlessRun::Start(std::string* error) {
    const Scenario& scenario = options_.scenario;
    world_ = std::make_unique<engine::World>(options_.seed.value_or(scenario.seed));

    if (!options_.traceFile.empty()) {
        trace_ = std::make_shared<services::Trace>(*world_);
        for (const auto& secret : options_.build.Secrets()) trace_->AddSecret(secret);
        if (!trace_->OpenFile(options_.traceFile, error)) return false;
    }

    // The scenario's preferences are written as if an earlier session had left them.
    std::unique_ptr<engine::Preferences> prefs = engine::SqlitePreferences::Open(options_.dataDir / kPreferencesFile);
    if (!prefs) prefs = std::make_unique<engine::MemoryPreferences>();
    for (const auto& [key, value] : scenario.prefs) {
        if (const int* i = std::get_if<int>(&value))
            prefs->SetInt(key, *i);
        else
            prefs->SetString(key, std::get<std::string>(value));
    }
    if (!scenario.prefs.empty()) prefs->Save();
    world_->SetPreferences(std::move(prefs));

    sandbox_ = services::SandboxServices::Install(*world_, scenario.sandbox, trace_);
    if (game_.buildScenes) game_.buildScenes(*world_);
    engine::Log::Info("Headless run: seed " + std::to_string(options_.seed.value_or(scenario.seed)) + ", " +
                      std::to_string(scenario.steps.size()) + " steps, " +
                      std::to_string(world_->sceneCountInBuildSettings()) + " scenes");
    if (world_->sceneCountInBuildSettings() > 0) world_->LoadScene(0);
    return true;
}

void HeadlessRun::Quit() { quit_ = true; }

void HeadlessRun::RunDueSteps() {
    const auto& steps = options_.scenario.steps;
    while (nextStep_ < steps.size() && !quit_ && steps[nextStep_].at <= world_->realtimeSinceStartup() + kEpsilon) {
        const ScenarioStep& step = steps[nextStep_++];
        // The reader refused unknown actions, so every step has its handler.
        steps_.Find(step.action)->run(*this, step.json);
    }
}

int HeadlessRun::RunToEnd() {
    const Scenario& scenario = options_.scenario;
    const bool hasSteps = !scenario.steps.empty();
    double cap = std::numeric_limits<double>::infinity();
    if (options_.maxSeconds)
        cap = *options_.maxSeconds;
    else if (scenario.maxSeconds)
        cap = *scenario.maxSeconds;
    else if (!hasSteps)
        cap = kDefaultSecondsWithoutSteps;
    const float frame = static_cast<float>(scenario.frameTime);

    std::string why;
    while (true) {
        RunDueSteps();
        if (quit_) {
            why = "quit step";
            break;
        }
        world_->Step(frame);
        if (world_->quitRequested()) {
            why = "the game quit";
            break;
        }
        if (hasSteps && nextStep_ >= scenario.steps.size()) {
            why = "steps done";
            break;
        }
        if (world_->realtimeSinceStartup() + kEpsilon >= cap) {
            why = "time cap";
            break;
        }
    }
    world_->Quit();  // components hear of the quit as on a phone (records are written)
    engine::Log::Info("Headless run ended (" + why + ") at " + Seconds(world_->realtimeSinceStartup()) + " s, frame " +
                      std::to_string(world_->frameCount()));
    if (trace_) trace_->Flush();
    return 0;
}

int RunHeadless(const AppOptions& options) {
    std::string error;
    auto build = services::BuildSettings::Load(services::BuildSettings::DefaultFile(), &error);
    if (!build) {
        std::fprintf(stderr, "skyworm: build settings: %s\n", error.c_str());
        return 2;
    }

    const GameSetup& game = GameSetup::Registered();
    StepRegistry steps = StepRegistry::WithBuiltIns();
    if (game.addSteps) game.addSteps(steps);

    Scenario scenario;
    if (!options.scenarioFile.empty()) {
        auto read = ScenarioReader(steps, *build).ReadFile(options.scenarioFile, &error);
        if (!read) {
            std::fprintf(stderr, "skyworm: %s\n", error.c_str());
            return 2;
        }
        scenario = std::move(*read);
    }

    HeadlessRun::Options o;
    o.scenario = std::move(scenario);
    o.build = std::move(*build);
    o.dataDir = engine::DataFolder::Get();
    o.traceFile = options.traceFile;
    o.seed = options.seed;
    o.maxSeconds = options.maxSeconds;
    HeadlessRun run(std::move(o), steps, game);
    if (!run.Start(&error)) {
        std::fprintf(stderr, "skyworm: %s\n", error.c_str());
        return 1;
    }
    return run.RunToEnd();
}

}  // namespace app
