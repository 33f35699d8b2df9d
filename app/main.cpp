#include "app/AppOptions.h"
#include "app/GameWiring.h"
#include "app/headless/HeadlessRun.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "skyworm: %s\n", parsed.error.c_str());
        return 2;
    }
    const app::AppOptions& options = parsed.options;
    if (options.help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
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
    engine::Log::Info("skyworm: nothing to play yet");
    return 0;
}
