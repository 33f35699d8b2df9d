/*
 * Keeps the content path in one mutex-guarded state for the process; Get returns a copy made under
 * the lock, so a later Set cannot alter a path already handed out.
 */
#include "engine/core/ContentFolder.h"

#include <mutex>

namespace engine {

namespace {
struct State {
    std::mutex mutex;
    std::filesystem::path folder = "content";
};
State& TheState() {
    static State state;
    return state;
}
}  // namespace

void ContentFolder::Set(const std::filesystem::path& folder) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.folder = folder;
}

std::filesystem::path ContentFolder::Get() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.folder;
}

}  // namespace engine
