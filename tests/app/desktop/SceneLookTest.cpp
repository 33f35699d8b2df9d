/*
 * Checks what the desktop picture is drawn from: the sprite and palette tables, the glyph atlas,
 * the shadow projection and the quality setting. The first test follows the shipped data through
 * two classes, with SceneLook supplying the font and character for a sprite name and GlyphAtlas
 * rasterising it. The broken-table test writes its own small tables to a temporary directory and
 * reads the outcome from the captured log. The remaining tests feed fixed inputs straight to the
 * atlas, the projection and the quality functions.
 */
#include "app/desktop/GlyphAtlas.h"
#include "app/desktop/RenderQuality.h"
#include "app/desktop/SceneLook.h"
#include "app/desktop/ShadowMap.h"
#include "LogCapture.h"

#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

const std::filesystem::path kContent = std::filesystem::path(SKYWORM_SOURCE_DIR) / "content";
constexpr const char* kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

TEST(SceneLook, EveryShippedSpriteIsARealColourGlyphAndEveryLevelHasItsOwnPalette) {
    app::SceneLook look;
    look.Load(kContent);
    ASSERT_FALSE(look.sprites().empty());
    app::GlyphAtlas atlas;
    const engine::Result<int> loaded = atlas.LoadFont(look.emojiFont(), 109);
    ASSERT_TRUE(loaded) << loaded.error();
    const int font = *loaded;
    for (const char* sprite : {"Emojis/1", "Emojis/2", "Emojis/3", "Emojis/4", "Emojis/5", "Emojis/6", "DeathEmoji"}) {
        const app::GlyphAtlas::Glyph* g = atlas.Get(font, look.Glyph(sprite));
        ASSERT_NE(g, nullptr) << sprite;
        EXPECT_TRUE(g->color) << sprite;
        EXPECT_GT(g->size.x, 64.0f) << sprite;
    }
    // A name the table does not list gives character 0.
    EXPECT_EQ(look.Glyph("Emojis/99"), 0u);
    // Neighbouring levels never share a palette, so one level does not look like the next.
    const app::Palette* previous = nullptr;
    // Palettes are compared by address, not by colour, so two separately named palettes with equal
    // values count as different. `previous` starts null, which lets level 1 pass whatever it uses.
    for (int i = 1; i <= 20; ++i) {
        // Numbers below ten are padded: 7 opens level07.json, 12 opens level12.json.
        std::ifstream in(kContent / "levels" /
                         (std::string(i < 10 ? "level0" : "level") + std::to_string(i) + ".json"));
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // The file is searched as text, not parsed: the 9 skips the characters of `"name": "`, so
        // the spacing must match exactly and the first such key in the file must be the level's
        // own name.
        const auto at = text.find("\"name\": \"") + 9;
        const std::string name = text.substr(at, text.find('"', at) - at);
        ASSERT_TRUE(look.HasLevel(name)) << name;
        const app::Palette* p = &look.PaletteFor(name);
        EXPECT_NE(p, previous) << name;
        previous = p;
    }
}

TEST(SceneLook, ABrokenTableIsRefusedWholeAndTheBuiltInLookStays) {
    const auto dir = std::filesystem::temp_directory_path() / "skyworm_scene_look";
    std::filesystem::create_directories(dir);
    // Each pair of tables is broken in one way; the warning names the file and where it went wrong.
    struct Case {
        const char* palettes;
        const char* emoji;
        const char* palettesWarning;
        const char* emojiWarning;
    };
    // In order: a colour with two numbers and a sprite with two characters; misspelt keys; a
    // fogEnd of 60 below a fogStart of 80 and a version of 2; a level naming an undefined palette
    // and an array where an object belongs.
    const Case cases[] = {
        {R"({"palettes": {"a": {"skyTop": [1, 0]}}, "levels": {"L": "a"}})", R"({"sprites": {"Emojis/1": "ab"}})",
         "palettes.a.skyTop", "sprites.Emojis/1: expected a single emoji character"},
        {R"({"palettes": {"a": {"skyTpo": [1, 0, 0]}}, "levels": {"L": "a"}})", R"({"sprites": {}, "fnot": "x"})",
         "palettes.a.skyTpo: unknown key", "fnot: unknown key"},
        {R"({"palettes": {"a": {"fogStart": 80, "fogEnd": 60}}, "levels": {"L": "a"}})", R"({"version": 2})",
         "palettes.a.fogEnd", "version"},
        {R"({"palettes": {"a": {}}, "levels": {"L": "b"}})", R"([])", "levels.L: expected the name of a palette",
         "expected an object"},
    };
    for (const Case& c : cases) {
        // Each stream is a temporary that closes at the end of its statement, so the text is on
        // disk before Load reads it.
        std::ofstream(dir / "palettes.json") << c.palettes;
        std::ofstream(dir / "emoji.json") << c.emoji;
        engine::test::LogCapture log;
        app::SceneLook look;
        look.Load(dir);
        // Every palette table here mentions level L, so finding it would mean part of a broken
        // table had been kept.
        EXPECT_FALSE(look.HasLevel("L")) << c.palettes;
        EXPECT_EQ(look.PaletteFor("L").skyTop, app::Palette().skyTop);
        EXPECT_TRUE(look.sprites().empty());
        // One warning per file, palettes first; the checks below index the entries in that order.
        ASSERT_EQ(log.entries.size(), 2u) << c.palettes;
        EXPECT_NE(log.entries[0].text.find("palettes.json: "), std::string::npos) << log.entries[0].text;
        EXPECT_NE(log.entries[0].text.find(c.palettesWarning), std::string::npos) << log.entries[0].text;
        EXPECT_NE(log.entries[1].text.find("emoji.json: "), std::string::npos) << log.entries[1].text;
        EXPECT_NE(log.entries[1].text.find(c.emojiWarning), std::string::npos) << log.entries[1].text;
    }
    std::filesystem::remove_all(dir);
}

TEST(GlyphAtlas, TextGlyphsAreWhiteCoverageAndMalformedTextReadsAsReplacementCharacters) {
    app::GlyphAtlas atlas(256);
    const engine::Result<int> loaded = atlas.LoadFont(kTextFont, 48);
    ASSERT_TRUE(loaded) << loaded.error();
    const int font = *loaded;
    const app::GlyphAtlas::Glyph* x = atlas.Get(font, U'x');
    ASSERT_NE(x, nullptr);
    EXPECT_FALSE(x->color);
    EXPECT_GT(x->advance, 0.0f);
    // Texture coordinates times the atlas side give the glyph's corner in pixels, and half its
    // size leads to the middle: a corner at 0.25 with a width of 30 gives 64 + 15 = 79.
    const int px = static_cast<int>(x->uvMin.x * 256 + x->size.x / 2),
              py = static_cast<int>(x->uvMin.y * 256 + x->size.y / 2);
    // Four bytes per pixel in rows of 256: pixel (10, 2) starts at byte (2 * 256 + 10) * 4 = 2088.
    const uint8_t* centre = &atlas.rgba()[static_cast<size_t>(py * 256 + px) * 4];
    EXPECT_EQ(centre[0], 255);  // the middle of an x is ink
    EXPECT_GT(centre[3], 128);
    const uint64_t revision = atlas.revision();
    EXPECT_EQ(atlas.Get(font, U'x'), x);  // rasterised once
    EXPECT_EQ(atlas.revision(), revision);
    const engine::Result<int> missing = atlas.LoadFont("/nonexistent.ttf", 48);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("/nonexistent.ttf"), std::string::npos);
    EXPECT_EQ(app::GlyphAtlas::DecodeUtf8("x\xF0\x9F\x98\x80"), U"x\U0001F600");
    EXPECT_EQ(app::GlyphAtlas::DecodeUtf8("\xC3"), U"\uFFFD");
    // E2 opens a three-byte sequence, but 28 is a plain "(" and cannot continue it. Only E2 is
    // replaced, "(" is read again as itself, and the stray A1 becomes a second replacement.
    EXPECT_EQ(app::GlyphAtlas::DecodeUtf8("\xE2\x28\xA1"), U"\uFFFD(\uFFFD");
    // A full atlas refuses further glyphs instead of drawing over the ones it holds.
    const std::vector<uint8_t> before(centre, centre + 4);
    // Get returns null for a glyph it has no room for. `centre` is read again after the loop, so
    // the pixel buffer must stay where it is while glyphs are added.
    int refused = 0;
    for (char32_t c = U'!'; c <= U'~'; ++c) refused += atlas.Get(font, c) ? 0 : 1;
    EXPECT_GT(refused, 0);
    EXPECT_EQ(std::vector<uint8_t>(centre, centre + 4), before);
}

TEST(ShadowMap, TheSunsSquareMovesInWholeTexelsSoShadowEdgesStayPut) {
    const glm::vec3 sun = glm::normalize(glm::vec3(0.45f, -1.0f, 0.35f));
    const glm::vec3 post(3.0f, 0.0f, 20.0f);  // a fixed point of the scene
    // Maps the clip range -1..1 to 0..1024 texels: 0.5 becomes 0.75, then 768. There is no
    // division by w, which holds only for a projection that leaves w at 1.
    auto texelOf = [&](glm::vec3 focus) {
        const glm::vec4 p = app::ShadowMap::SnappedViewProj(sun, focus, 22.0f, 1024) * glm::vec4(post, 1.0f);
        return (glm::vec2(p) * 0.5f + 0.5f) * 1024.0f;
    };
    const glm::vec2 first = texelOf({0.0f, 1.0f, 10.0f});
    // The uneven step and slight sideways drift put the focus at varying fractions of a texel,
    // where an unsnapped projection would show a fractional shift such as 3.4.
    for (float dz = 0.01f; dz < 2.0f; dz += 0.137f) {
        const glm::vec2 moved = texelOf({0.02f * dz, 1.0f, 10.0f + dz});
        const glm::vec2 shift = moved - first;
        // The point moves across the map by whole texels only.
        EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f) << dz;
        EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f) << dz;
    }
}

TEST(RenderQuality, NamesReadBackAndAutoTurnsDownOnlyOnACpuRenderer) {
    for (auto q : {app::RenderQuality::Low, app::RenderQuality::High, app::RenderQuality::Auto})
        EXPECT_EQ(app::ParseRenderQuality(app::RenderQualityName(q)), q);
    EXPECT_FALSE(app::ParseRenderQuality("medium"));
    // llvmpipe is Mesa's CPU rasteriser. The renderer's name matters only for Auto; an explicit
    // High stays High on it, as checked below.
    EXPECT_EQ(app::ResolveRenderQuality(app::RenderQuality::Auto, "llvmpipe (LLVM 15.0.6, 256 bits)"),
              app::RenderQuality::Low);
    EXPECT_EQ(app::ResolveRenderQuality(app::RenderQuality::Auto, "Generic GPU 600"), app::RenderQuality::High);
    EXPECT_EQ(app::ResolveRenderQuality(app::RenderQuality::High, "llvmpipe"), app::RenderQuality::High);
    EXPECT_GT(app::SettingsFor(app::RenderQuality::High).samples, app::SettingsFor(app::RenderQuality::Low).samples);
}

}  // namespace
