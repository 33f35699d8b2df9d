#include "app/CommandLine.h"
#include "app/GameWiring.h"
#include "app/headless/HeadlessRun.h"
#include "app/simulate/SimulateCommand.h"
#ifdef SKYWORM_DESKTOP
#include "app/desktop/DesktopRun.h"
#else
#include "app/WindowProgram.h"
#endif
#include "engine/core/DataFolder.h"
#include "engine/core/FolderLock.h"
#include "engine/core/Log.h"

#include <cstdio>
#include <memory>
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
#ifndef SKYWORM_DESKTOP
    // `skyworm` itself has no window: without --headless it becomes the window program.
    std::string noWindow;
    if (!options.headless) noWindow = app::BecomeWindowProgram(argv);
#endif
    std::string error;
    // Held until the process ends: two games on one folder would each keep their own copy of the
    // progress, and the last to write would win.
    std::unique_ptr<engine::FolderLock> folderLock;
    // A picture (--screenshot) touches no data folder: its run keeps what it writes in a scratch
    // folder of its own.
    if (options.screenshotFile.empty()) {
        std::filesystem::path dataDir =
            options.dataDir.empty() ? engine::DataFolder::Default() : std::filesystem::path(options.dataDir);
        if (engine::Status made = engine::DataFolder::Ensure(dataDir); !made) {
            std::fprintf(stderr, "skyworm: %s\n", made.error().c_str());
            return 1;
        }
        engine::DataFolder::Set(dataDir);
        switch (engine::FolderLock::Acquire(dataDir, folderLock, &error)) {
        case engine::FolderLock::Result::Locked:
            break;
        case engine::FolderLock::Result::InUse:
            std::fprintf(stderr,
                         "skyworm: another game is using the data folder %s; close it or choose another --data-dir\n",
                         dataDir.c_str());
            return 1;
        case engine::FolderLock::Result::Failed:
            std::fprintf(stderr, "skyworm: the data folder %s cannot be locked for this game: %s\n", dataDir.c_str(),
                         error.c_str());
            return 1;
        }
    }
    if (engine::Status wired = app::WireGame(app::ContentFolder()); !wired) {
        std::fprintf(stderr, "skyworm: %s\n", wired.error().c_str());
        return 2;
    }
    if (options.headless) return app::RunHeadless(options);
#ifdef SKYWORM_DESKTOP
    if (std::optional<int> status = app::RunDesktop(options)) return *status;
#else
    if (!options.screenshotFile.empty()) {
        std::fprintf(stderr, "skyworm: no window for a screenshot: %s\n", noWindow.c_str());
        return 1;
    }
    std::fprintf(stderr, "skyworm: %s; running the headless demo instead\n", noWindow.c_str());
#endif
    // The demo of a machine without a display: the autopilot plays the levels, unless the command
    // line asked for a scripted run.
    app::AppOptions demo = options;
    demo.headless = true;
    demo.autopilot = demo.scenarioFile.empty() && demo.replayFile.empty();
    return app::RunHeadless(demo);
}
