#pragma once
#include "engine/core/Result.h"

#include <filesystem>
#include <string>

namespace engine {

// Where the game keeps what it writes (preferences, logs). One per process, chosen at start-up;
// tests point it at a temporary folder.
class DataFolder {
public:
    // $XDG_DATA_HOME/skyworm, else ~/.local/share/skyworm.
    static std::filesystem::path Default();
    // Creates the folder and its parents; refused with the reason when it cannot.
    static Status Ensure(const std::filesystem::path& folder);

    // Set before anything reads it; Get() is Default() until then.
    static void Set(const std::filesystem::path& folder);
    static const std::filesystem::path& Get();
};

}  // namespace engine
