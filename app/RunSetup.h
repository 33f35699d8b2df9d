#pragma once
#include "engine/core/Result.h"
#include "services/sandbox/SandboxServices.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {
class SqlitePreferences;
class World;
}  // namespace engine

namespace app {

struct GameSetup;

// The World of one run of `skyworm`, built the same way by both front ends: a seeded world, the
// trace (when asked for), the preferences with the run's starting values written as if an earlier
// session had left them, the sandbox services and the game's scenes. The first scene is loaded by
// the front end once it has said what it runs, so that line comes first in the trace.
class RunSetup {
public:
    using PrefValue = std::variant<int, std::string>;
    struct Options {
        uint64_t seed = 1;
        services::SandboxConfig sandbox;
        std::vector<std::pair<std::string, PrefValue>> prefs;  // written in this order
        std::filesystem::path preferencesFile;                 // empty: in memory, nothing kept
        std::filesystem::path traceFile;                       // empty: no trace file
        std::function<void(const std::string&)> traceSink;     // also gets every trace line
        std::vector<std::string> secrets;                      // masked in the trace
    };

    RunSetup() = default;
    ~RunSetup();
    RunSetup(const RunSetup&) = delete;
    RunSetup& operator=(const RunSetup&) = delete;

    // Refused with the reason when the trace file cannot be written. A preferences file
    // that cannot be opened or written is never started afresh or moved aside: the run plays on
    // with the values it could read, in memory, and unsavedReason() says why nothing is kept.
    engine::Status Start(const Options& options, const GameSetup& game);
    // Empty while progress is being saved; else one line saying why not and where.
    const std::string& unsavedReason() const { return unsavedReason_; }
    // At the end of a run: writes whatever still waits and says whether every write went in.
    bool ProgressSaved();
    // Loads build index 0, if the game has scenes.
    void LoadFirstScene();

    bool started() const { return world_ != nullptr; }
    engine::World& world() { return *world_; }
    services::SandboxServices& sandbox() { return *sandbox_; }
    const std::shared_ptr<services::Trace>& trace() const { return trace_; }

private:
    std::unique_ptr<engine::World> world_;
    std::shared_ptr<services::Trace> trace_;
    std::shared_ptr<services::SandboxServices> sandbox_;
    engine::SqlitePreferences* store_ = nullptr;  // owned by the world; null when in memory
    std::string unsavedReason_;
};

}  // namespace app
