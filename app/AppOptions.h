#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace app {

// The command line of `skyworm`, shared by the headless and the desktop front ends. Every option is
// declared, with its usage line and its checks, in DeclareOptions (AppOptions.cpp).
struct AppOptions {
    bool headless = false;
    std::string dataDir;            // empty: the default data folder
    std::string scenarioFile;       // --scenario
    std::string traceFile;          // --trace
    std::string transformHashFile;  // --transform-hashes: a hash of every body's placement per fixed step
    std::optional<uint64_t> seed;
    std::optional<double> maxSeconds;
    // Headless modes of the game.
    bool autopilot = false;     // --autopilot: the built-in pilot plays the levels
    std::optional<int> levels;  // --levels: how many levels the autopilot plays (default kDefaultAutopilotLevels)
    std::string pilotSkill;     // --pilot-skill: how well the autopilot plays (empty: expert)
    std::string replayFile;     // --replay: feed a recorded input file back as touches

    static constexpr int kDefaultAutopilotLevels = 20;
    // The window's options.
    std::string screenshotFile;    // --screenshot: draw off-screen, write this PNG and exit
    std::optional<int> frames;     // --frames: stop after this many frames
    std::optional<int> level;      // --level: start at this level number (1 = the first)
    std::string quality = "auto";  // --quality: low, high, or auto (from the GL renderer)

    static constexpr int kDefaultScreenshotFrames = 120;
};

// Declares every option of `skyworm` on `cli`, bound to the fields of `options`, with the rules
// between them (needs, excludes) and the checks of their values.
void DeclareOptions(CLI::App& cli, AppOptions& options);

}  // namespace app
