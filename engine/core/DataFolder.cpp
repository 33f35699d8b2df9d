/*
 * Chooses the folder the game writes to and keeps it in one state for the process. The first Get
 * fills in Default() unless Set came earlier. Ensure works on whatever path it is given and does
 * not touch that state, so choosing a folder creates nothing on disk.
 */
#include "engine/core/DataFolder.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

struct FolderState {
    std::once_flag defaulted;
    fs::path folder;
};

FolderState& State() {
    static FolderState state;
    return state;
}

fs::path HomeFolder() {
    // An empty HOME counts as unset and falls through to the user database.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Services started without a login environment still have a home in the user database.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
    return {};
}

}  // namespace

fs::path DataFolder::Default() {
    // The XDG rules say a relative value is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "skyworm";
    if (fs::path home = HomeFolder(); !home.empty()) return home / ".local" / "share" / "skyworm";
    std::error_code ec;
    return fs::temp_directory_path(ec) / "skyworm";
}

Status DataFolder::Ensure(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec && fs::is_directory(folder, ec)) return {};
    // is_directory reuses ec, so whichever of the two calls failed supplies the reason.
    const std::string reason = ec ? ec.message() : "a file of that name is in the way";
    return Failure{"cannot create data folder '" + folder.string() + "': " + reason};
}

void DataFolder::Set(const fs::path& folder) {
    FolderState& state = State();
    // Spends the once flag on an empty body, so a later Get does not replace this folder with
    // Default().
    std::call_once(state.defaulted, [] {});
    state.folder = folder;
}

const fs::path& DataFolder::Get() {
    FolderState& state = State();
    std::call_once(state.defaulted, [&] { state.folder = Default(); });
    return state.folder;
}

}  // namespace engine
