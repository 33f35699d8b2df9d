// The scenario file of `skyworm --headless --scenario FILE`: the strict reader with every step the
// game adds, then a short run of what it accepted (no game scenes, a two-second cap), so a
// scenario that reads is also one the runner and the sandboxes can carry out.
#include "app/GameSetup.h"
#include "app/GameWiring.h"
#include "app/headless/HeadlessRun.h"
#include "app/headless/ScenarioReader.h"
#include "app/headless/StepRegistry.h"
#include "services/BuildSettings.h"
#include "tests/fuzz/FuzzCheck.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

constexpr double kRunSeconds = 2.0;

std::optional<app::StepRegistry> steps;
std::optional<services::BuildSettings> build;
std::filesystem::path dataDir;
app::GameSetup noScenes;  // the steps come from the game; its scenes would make each run slow

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    engine::Status wired = app::WireGame(app::ContentFolder());
    FUZZ_CHECK(wired, wired ? "" : wired.error());
    steps = app::StepRegistry::WithBuiltIns();
    app::GameSetup::Registered().addSteps(*steps);
    auto settings = services::BuildSettings::Load(services::BuildSettings::DefaultFile());
    FUZZ_CHECK(settings, settings ? "" : settings.error());
    build = *settings;
    const std::filesystem::path shm = "/dev/shm";
    dataDir = (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
              ("skyworm-fuzz-scenario-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto scenario = app::ScenarioReader(*steps, *build).ReadText(fuzz::Text(data, size));
    if (!scenario) {
        // The runner prints this as its one line on stderr.
        error = scenario.error();
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos, "error: " + error);
        return 0;
    }
    app::HeadlessRun::Options o;
    o.scenario = std::move(*scenario);
    o.build = *build;
    o.dataDir = dataDir;
    o.maxSeconds = kRunSeconds;
    {
        app::HeadlessRun run(std::move(o), *steps, noScenes);
        engine::Status started = run.Start();
        FUZZ_CHECK(started, started ? "" : started.error());
        FUZZ_CHECK(run.RunToEnd() == 0, "run failed");
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return 0;
}
