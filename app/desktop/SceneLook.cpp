#include "app/desktop/SceneLook.h"

#include "app/desktop/GlyphAtlas.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace app {

namespace {

// The error names the file, whatever went wrong.
bool ReadDocument(const std::filesystem::path& file, engine::Json& doc, std::string& error) {
    auto read = engine::ReadJsonFile(file);
    if (!read) {
        error = read.error();
        return false;
    }
    doc = std::move(*read);
    return true;
}

bool Colour(const engine::Json& v, glm::vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number()) return false;
        out[static_cast<int>(i)] = v[i].get<float>();
    }
    return true;
}

}  // namespace

void SceneLook::Load(const std::filesystem::path& contentFolder) {
    std::string error;
    if (!LoadPalettes(contentFolder / "palettes.json", error))
        engine::Log::Warning("Desktop: " + error + "; every level in the built-in colours");
    error.clear();
    if (!LoadSprites(contentFolder / "emoji.json", error))
        engine::Log::Warning("Desktop: " + error + "; sprites are not drawn");
}

bool SceneLook::LoadPalettes(const std::filesystem::path& file, std::string& error) {
    engine::Json doc;
    if (!ReadDocument(file, doc, error)) return false;
    if (!doc.is_object() || !doc.contains("palettes") || !doc["palettes"].is_object()) {
        error = file.string() + ": expected an object with \"palettes\"";
        return false;
    }
    std::map<std::string, Palette> palettes;
    for (auto it = doc["palettes"].begin(); it != doc["palettes"].end(); ++it) {
        Palette p;
        const engine::Json& v = it.value();
        if (!v.is_object()) {
            error = file.string() + ": palette '" + it.key() + "' is not an object";
            return false;
        }
        const std::pair<const char*, glm::vec3*> colours[] = {{"skyTop", &p.skyTop}, {"skyHorizon", &p.skyHorizon},
                                                              {"ground", &p.ground}, {"track", &p.track},
                                                              {"lines", &p.lines},   {"edge", &p.edge},
                                                              {"sun", &p.sun}};
        for (auto [key, field] : colours)
            if (v.contains(key) && !Colour(v[key], *field)) {
                error = file.string() + ": palette '" + it.key() + "': \"" + key + "\" is not an [r, g, b] colour";
                return false;
            }
        for (auto [key, field] : {std::pair{"fogStart", &p.fogStart}, std::pair{"fogEnd", &p.fogEnd}})
            if (v.contains(key)) {
                if (!v[key].is_number()) {
                    error = file.string() + ": palette '" + it.key() + "': \"" + key + "\" is not a number";
                    return false;
                }
                *field = v[key].get<float>();
            }
        if (!(p.fogEnd > p.fogStart)) {
            error = file.string() + ": palette '" + it.key() + "': fogEnd must lie beyond fogStart";
            return false;
        }
        palettes[it.key()] = p;
    }
    std::map<std::string, std::string> levels;
    if (doc.contains("levels")) {
        if (!doc["levels"].is_object()) {
            error = file.string() + ": \"levels\" is not an object";
            return false;
        }
        for (auto it = doc["levels"].begin(); it != doc["levels"].end(); ++it) {
            if (!it.value().is_string() || !palettes.count(it.value().get<std::string>())) {
                error = file.string() + ": level '" + it.key() + "' names no palette of the table";
                return false;
            }
            levels[it.key()] = it.value().get<std::string>();
        }
    }
    std::string fallback;
    if (doc.contains("default")) {
        if (!doc["default"].is_string() || !palettes.count(doc["default"].get<std::string>())) {
            error = file.string() + ": \"default\" names no palette of the table";
            return false;
        }
        fallback = doc["default"].get<std::string>();
    }
    palettes_ = std::move(palettes);
    levels_ = std::move(levels);
    default_ = fallback;
    return true;
}

bool SceneLook::LoadSprites(const std::filesystem::path& file, std::string& error) {
    engine::Json doc;
    if (!ReadDocument(file, doc, error)) return false;
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        error = file.string() + ": expected an object with \"sprites\"";
        return false;
    }
    std::map<std::string, char32_t> sprites;
    for (auto it = doc["sprites"].begin(); it != doc["sprites"].end(); ++it) {
        const std::u32string glyph =
            it.value().is_string() ? GlyphAtlas::DecodeUtf8(it.value().get<std::string>()) : std::u32string();
        // FreeType maps one code point to one glyph; sequences would need a shaper.
        if (glyph.size() != 1 || glyph[0] == U'\uFFFD') {
            error = file.string() + ": sprite '" + it.key() + "' is not a single emoji character";
            return false;
        }
        sprites[it.key()] = glyph[0];
    }
    if (doc.contains("font")) {
        if (!doc["font"].is_string()) {
            error = file.string() + ": \"font\" is not a file name";
            return false;
        }
        emojiFont_ = doc["font"].get<std::string>();
    }
    sprites_ = std::move(sprites);
    return true;
}

const Palette& SceneLook::PaletteFor(const std::string& levelName) const {
    auto level = levels_.find(levelName);
    const std::string& name = level != levels_.end() ? level->second : default_;
    auto it = palettes_.find(name);
    return it != palettes_.end() ? it->second : fallback_;
}

char32_t SceneLook::Glyph(const std::string& sprite) const {
    auto it = sprites_.find(sprite);
    return it != sprites_.end() ? it->second : 0;
}

}  // namespace app
