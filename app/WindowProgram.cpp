/*
 * Finds the running executable through /proc/self/exe, so neither argv[0] nor the working
 * directory matters, and executes its sibling in place of this process.
 */
#include "app/WindowProgram.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace app {

std::string BecomeWindowProgram(char** argv) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "cannot find the window program: " + ec.message();
    const std::filesystem::path window = self.parent_path() / "skyworm-window";
    ::execv(window.c_str(), argv);
    // execv returns only on failure, so errno holds its reason.
    if (errno == ENOENT) return "this build has no window (SKYWORM_BUILD_DESKTOP is off)";
    return "cannot start " + window.string() + ": " + std::strerror(errno);
}

}  // namespace app
