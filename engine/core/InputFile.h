#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// No file the game reads from outside (a scenario, a replay, a template, a settings file) comes near
// this; a bigger one is a mistake or an attack, not content.
inline constexpr std::uintmax_t kMaxInputFileBytes = std::uintmax_t{64} << 20;

// The whole text of a regular file of at most `maxBytes`. A device, a FIFO or a directory is refused
// before anything is read from it (a FIFO without a writer would block for ever, /dev/zero never
// ends), as is a file over the limit. The error is one line starting with the file's path.
Result<std::string> ReadInputFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kMaxInputFileBytes);

}  // namespace engine
