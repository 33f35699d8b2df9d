#pragma once
#include <filesystem>

namespace app {

// While it lives, the game's data folder is a fresh temporary one, removed afterwards: a run that
// only takes pictures (a screenshot, the gallery) keeps what the game writes (input records) out
// of the player's data folder.
class ScratchDataFolder {
public:
    ScratchDataFolder();
    ~ScratchDataFolder();
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

private:
    std::filesystem::path folder_, previous_;
};

}  // namespace app
