#pragma once
#include "engine/core/Result.h"

#include <filesystem>
#include <string>

namespace app {

// Makes `contentFolder` the process's content folder (engine::ContentFolder), loads the game's
// content and fills GameSetup::Registered(): the build list and the game's own scenario steps
// ("level" with "result" "win"/"lose", "collect" with "count"). Refused, with the reason, when the
// content is broken: the game refuses to start rather than play a broken level.
engine::Status WireGame(const std::filesystem::path& contentFolder);

// The content folder a program of this build is given: $SKYWORM_CONTENT when set, else the
// source tree's content/ (the one path compiled in, here in the front end).
std::filesystem::path ContentFolder();

}  // namespace app
