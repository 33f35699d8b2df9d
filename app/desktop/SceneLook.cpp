/*
 * Reads the palette and emoji tables from JSON and answers lookups by level and sprite name. Each
 * loader parses into local maps, with the nested readers reporting into one error string, and
 * moves the results into the members only when that string is still empty, so a failed table
 * changes nothing. Lookups do not fail: an unknown level gets the default or built-in palette, an
 * unknown sprite gets 0.
 */
#include "app/desktop/SceneLook.h"

#include "app/desktop/GlyphAtlas.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/StrictObject.h"

namespace app {

namespace {

using engine::StrictObject;

// A palette's keys; every one may be left out for the built-in colour.
struct PaletteFields {
    // A reference, so the fields are read straight into the caller's palette and keep its built-in
    // values where a key is absent.
    Palette& p;
    template <class V>
    void Fields(V& v) {
        v("skyTop", p.skyTop);
        v("skyHorizon", p.skyHorizon);
        v("ground", p.ground);
        v("track", p.track);
        v("lines", p.lines);
        v("edge", p.edge);
        v("sun", p.sun);
        v("fogStart", p.fogStart, engine::Range{0.0, 100000.0});
        v("fogEnd", p.fogEnd, engine::Range{0.0, 100000.0});
    }
};

// The object under `key`, each of its members read by `readOne(name, value, path)`.
template <class ReadOne>
void ReadEachMember(StrictObject& top, std::string_view key, ReadOne readOne) {
    // An absent key is not an error here; callers that need it check with Has first.
    const engine::Json* members = top.Value(key);
    if (!members || !top.ok()) return;
    if (!members->is_object()) {
        top.Fail(key, "expected an object, got " + StrictObject::Describe(*members));
        return;
    }
    // Stops at the first member `readOne` refuses, so the error names the earliest problem.
    for (const auto& [name, value] : members->items())
        if (!readOne(name, value, engine::detail::JsonPathChild(top.PathOf(key), name))) return;
}

// Both tables are at version 1; the key may be left out.
void ReadVersion(StrictObject& top) {
    int64_t version = 1;
    // The range 1 to 1 turns down any other number; the value itself is not used afterwards.
    top.Integer("version", version, 1, 1);
}

}  // namespace

// The two tables are independent: a failure in one is logged and the other is still read.
void SceneLook::Load(const std::filesystem::path& contentFolder) {
    if (engine::Status read = LoadPalettes(contentFolder / "palettes.json"); !read)
        engine::Log::Warning("Desktop: " + read.error() + "; every level in the built-in colours");
    if (engine::Status read = LoadSprites(contentFolder / "emoji.json"); !read)
        engine::Log::Warning("Desktop: " + read.error() + "; sprites are not drawn");
}

engine::Status SceneLook::LoadPalettes(const std::filesystem::path& file) {
    const auto doc = engine::ReadJsonFile(file);
    if (!doc) return engine::Failure{doc.error()};
    std::string error;
    StrictObject top(*doc, "", error);
    ReadVersion(top);
    if (top.ok() && !top.Has("palettes")) top.Fail("palettes", "missing (expected the palettes by name)");
    std::map<std::string, Palette> palettes;
    ReadEachMember(top, "palettes", [&](const std::string& name, const engine::Json& value, const std::string& path) {
        Palette p;
        PaletteFields fields{p};
        if (!StrictObject(value, path, error).Read(fields)) return false;
        // Written as a negated comparison so that equal distances fail too: 50 and 50 would leave
        // the fog no span to build up over.
        if (!(p.fogEnd > p.fogStart))
            return StrictObject::Fail(error, engine::detail::JsonPathChild(path, "fogEnd"),
                                      "expected a distance beyond fogStart (" + engine::Json(p.fogStart).dump() + ")");
        palettes[name] = p;
        return true;
    });
    // Checks against the local map, so the palettes have to be read before the levels and the
    // default.
    const auto isPalette = [&](const engine::Json& value, const std::string& path) {
        if (value.is_string() && palettes.count(value.get<std::string>())) return true;
        return StrictObject::Fail(error, path,
                                  "expected the name of a palette of the table, got " + StrictObject::Describe(value));
    };
    std::map<std::string, std::string> levels;
    ReadEachMember(top, "levels", [&](const std::string& level, const engine::Json& value, const std::string& path) {
        if (!isPalette(value, path)) return false;
        levels[level] = value.get<std::string>();
        return true;
    });
    std::string fallback;
    if (const engine::Json* value = top.Value("default"); value && top.ok() && isPalette(*value, top.PathOf("default")))
        fallback = value->get<std::string>();
    // Finish comes after the known keys have been asked for and before the error is checked, so
    // what it reports also stops the table from being taken over.
    top.Finish();
    if (!error.empty()) return engine::Failure{file.string() + ": " + error};
    palettes_ = std::move(palettes);
    levels_ = std::move(levels);
    default_ = fallback;
    return {};
}

engine::Status SceneLook::LoadSprites(const std::filesystem::path& file) {
    const auto doc = engine::ReadJsonFile(file);
    if (!doc) return engine::Failure{doc.error()};
    std::string error;
    StrictObject top(*doc, "", error);
    ReadVersion(top);
    if (top.ok() && !top.Has("sprites")) top.Fail("sprites", "missing (expected the emoji of each sprite name)");
    std::map<std::string, char32_t> sprites;
    ReadEachMember(top, "sprites", [&](const std::string& name, const engine::Json& value, const std::string& path) {
        // A value that is not a string becomes an empty glyph and fails the length test below, as
        // does an emoji made of several code points. U+FFFD is the replacement character for text
        // that could not be decoded.
        const std::u32string glyph =
            value.is_string() ? GlyphAtlas::DecodeUtf8(value.get<std::string>()) : std::u32string();
        // FreeType maps one code point to one glyph; sequences would need a shaper.
        if (glyph.size() != 1 || glyph[0] == U'\uFFFD')
            return StrictObject::Fail(error, path,
                                      "expected a single emoji character, got " + StrictObject::Describe(value));
        sprites[name] = glyph[0];
        return true;
    });
    std::string font;
    const bool hasFont = top.String("font", font, false);
    top.Finish();
    if (!error.empty()) return engine::Failure{file.string() + ": " + error};
    // Without a "font" key the built-in path stays.
    if (hasFont) emojiFont_ = font;
    sprites_ = std::move(sprites);
    return {};
}

// Goes from level to palette name to palette; a level without an entry uses the default's name,
// and a name not in the table ends at fallback_. The reference points into this object, so it must
// not be kept across another Load.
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
