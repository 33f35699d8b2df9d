#pragma once
#include "engine/core/Result.h"

#include <filesystem>
#include <glm/vec3.hpp>
#include <map>
#include <string>

namespace app {

// The colours a level is drawn in: sky from its zenith to the horizon (the fog takes the
// horizon's colour, so far things melt into the sky), the ground beside the track, the track with
// its lane lines and its edge kerbs, the sunlight, and where fog starts and is total (metres).
struct Palette {
    glm::vec3 skyTop{0.20f, 0.45f, 0.85f};
    glm::vec3 skyHorizon{0.72f, 0.86f, 0.97f};
    glm::vec3 ground{0.36f, 0.66f, 0.30f};
    glm::vec3 track{0.50f, 0.78f, 0.40f};
    glm::vec3 lines{0.92f, 0.97f, 0.88f};
    glm::vec3 edge{0.95f, 0.35f, 0.30f};
    glm::vec3 sun{1.0f, 0.96f, 0.88f};
    float fogStart = 45.0f;
    float fogEnd = 170.0f;
};

// The window's look tables from the content folder: palettes.json (palettes by name and the
// palette of each level, by the level's name) and emoji.json (the emoji font and the glyph each
// sprite name shows), read as strictly as every other file the game reads. A missing or broken
// table logs one line and leaves the built-in look.
class SceneLook {
public:
    void Load(const std::filesystem::path& contentFolder);

    const Palette& PaletteFor(const std::string& levelName) const;
    bool HasLevel(const std::string& levelName) const { return levels_.count(levelName) > 0; }
    // The code point a sprite name shows; 0 when the table has none.
    char32_t Glyph(const std::string& sprite) const;
    const std::filesystem::path& emojiFont() const { return emojiFont_; }
    const std::map<std::string, char32_t>& sprites() const { return sprites_; }

private:
    engine::Status LoadPalettes(const std::filesystem::path& file);
    engine::Status LoadSprites(const std::filesystem::path& file);

    Palette fallback_;
    std::map<std::string, Palette> palettes_;
    std::map<std::string, std::string> levels_;
    std::string default_;
    std::map<std::string, char32_t> sprites_;
    std::filesystem::path emojiFont_ = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
};

}  // namespace app
