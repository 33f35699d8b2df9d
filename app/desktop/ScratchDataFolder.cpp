/*
 * Points the engine's data folder at a new temporary directory and puts the old one back on
 * destruction; an empty folder_ means the switch never happened.
 */
#include "app/desktop/ScratchDataFolder.h"

#include "engine/core/DataFolder.h"

#include <cstdlib>
#include <string>

namespace app {

ScratchDataFolder::ScratchDataFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "skyworm-scratch-XXXXXX").string();
    if (ec) pattern = "/tmp/skyworm-scratch-XXXXXX";
    if (!::mkdtemp(pattern.data())) return;
    folder_ = pattern;
    previous_ = engine::DataFolder::Get();
    engine::DataFolder::Set(folder_);
}

ScratchDataFolder::~ScratchDataFolder() {
    if (folder_.empty()) return;
    // Restored before the delete, so the setting does not name a removed folder.
    engine::DataFolder::Set(previous_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

}  // namespace app
