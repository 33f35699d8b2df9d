/*
 * Builds one run's world in a fixed order: secrets, trace, preferences, sandbox services, scenes.
 * The trace comes early because the services are given it, and the world gets its preferences
 * before the services are installed on it. RunSetup owns the world, while `store_` only points at
 * the preferences store the world owns, so ProgressSaved must be called while the world lives.
 */
#include "app/RunSetup.h"

#include "app/GameSetup.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/core/SqlitePreferences.h"
#include "engine/scene/World.h"

namespace app {

RunSetup::~RunSetup() {
    // The trace listens to the world; it stops before the world goes.
    if (trace_) trace_->Detach();
    // Reset by hand because `trace_` and `sandbox_` are declared after `world_` and would
    // otherwise be destroyed before it.
    world_.reset();
}

engine::Status RunSetup::Start(const Options& options, const GameSetup& game) {
    world_ = std::make_unique<engine::World>(options.seed);
    for (const auto& secret : options.secrets) engine::Log::AddSecret(secret);

    if (!options.traceFile.empty() || options.traceSink) {
        trace_ = std::make_shared<services::Trace>(*world_);
        for (const auto& secret : options.secrets) trace_->AddSecret(secret);
        if (options.traceSink) trace_->SetLineSink(options.traceSink);
        if (!options.traceFile.empty()) {
            if (engine::Status opened = trace_->OpenFile(options.traceFile); !opened) return opened;
        }
    }

    std::unique_ptr<engine::Preferences> prefs;
    if (!options.preferencesFile.empty()) {
        const std::filesystem::path& file = options.preferencesFile;
        std::string why;
        auto store = engine::SqlitePreferences::Open(file, &why);
        if (store) why = store->CheckWritable();
        // An empty `why` means that both the open and the write check succeeded.
        if (why.empty()) {
            // The raw pointer is taken before ownership moves on to the world.
            store_ = store.get();
            prefs = std::move(store);
        } else {
            // The store's own reasons name the file; the write check's do not.
            unsavedReason_ = store ? "progress cannot be saved to '" + file.string() + "': " + why
                                   : "progress cannot be saved: " + why;
            prefs = std::make_unique<engine::MemoryPreferences>(engine::SqlitePreferences::ReadOnlyCopy(file));
        }
    }
    if (!prefs) prefs = std::make_unique<engine::MemoryPreferences>();
    for (const auto& [key, value] : options.prefs) {
        if (const int* i = std::get_if<int>(&value))
            prefs->SetInt(key, *i);
        else
            prefs->SetString(key, std::get<std::string>(value));
    }
    if (!options.prefs.empty()) prefs->Save();
    world_->SetPreferences(std::move(prefs));

    sandbox_ = services::SandboxServices::Install(*world_, options.sandbox, trace_);
    if (game.buildScenes) game.buildScenes(*world_);
    return {};
}

bool RunSetup::ProgressSaved() {
    if (!unsavedReason_.empty()) return false;
    // A run that was asked to keep nothing has no store and counts as saved.
    return !store_ || store_->FlushWaiting();
}

void RunSetup::LoadFirstScene() {
    if (world_->sceneCountInBuildSettings() > 0) world_->LoadScene(0);
}

}  // namespace app
