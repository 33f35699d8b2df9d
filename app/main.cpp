#include "app/CommandLine.h"
#include "app/GameWiring.h"
#include "app/headless/HeadlessRun.h"
#include "app/simulate/SimulateCommand.h"
#ifdef SKYWORM_DESKTOP
#include "app/desktop/DesktopRun.h"
#endif
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    app::CommandLine commandLine;
    app::simulate::AddSimulateCommand(commandLine);
    app::CommandLine::Parsed parsed = commandLine.Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "skyworm: %s\n", parsed.error.c_str());
        return 2;
    }
    if (!parsed.help.empty()) {
        std::fputs(parsed.help.c_str(), stdout);
        return 0;
    }
    if (parsed.command) return parsed.command();
    const app::AppOptions& options = commandLine.options();
    std::filesystem::path dataDir = options.dataDir.empty() ? engine::DataFolder::Default() : std::filesystem::path(options.dataDir);
    std::string error;
    if (!engine::DataFolder::Ensure(dataDir, &error)) {
        std::fprintf(stderr, "skyworm: %s\n", error.c_str());
        return 1;
    }
    engine::DataFolder::Set(dataDir);
    if (!app::WireGame(app::ContentFolder(), error)) {
        std::fprintf(stderr, "skyworm: %s\n", error.c_str());
        return 2;
    }
    if (options.headless) return app::RunHeadless(options);
#ifdef SKYWORM_DESKTOP
    if (std::optional<int> status = app::RunDesktop(options)) return *status;
#else
    if (!options.screenshotFile.empty()) {
        std::fprintf(stderr, "skyworm: this build has no window for a screenshot (SKYWORM_BUILD_DESKTOP is off)\n");
        return 1;
    }
    std::fprintf(stderr, "skyworm: this build has no window; running the headless demo instead\n");
#endif
    // The demo of a machine without a display: the autopilot plays the levels, unless the command
    // line asked for a scripted run.
    app::AppOptions demo = options;
    demo.headless = true;
    demo.autopilot = demo.scenarioFile.empty() && demo.replayFile.empty();
    return app::RunHeadless(demo);
}
