#pragma once
#include <filesystem>

namespace engine {

// Where the game's shipped content is read from (levels, templates, settings): chosen by the
// program at start (skyworm: $SKYWORM_CONTENT or the folder it was built with; tests: the source
// tree's content/), never compiled into a library. "content" in the working folder until then.
class ContentFolder {
public:
    static void Set(const std::filesystem::path& folder);
    static std::filesystem::path Get();
};

}  // namespace engine
