#pragma once
#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Glyphs rasterised once with FreeType into one RGBA picture, for the scene and the UI to draw
// from a single texture: a colour font's glyphs (the emoji) keep their colours, a text font's
// glyphs are white with their coverage as alpha, so a draw tints them. Pixels are straight
// (not premultiplied) alpha, rows from the top. Glyphs are packed in shelves with a gap, so a
// mipmapped texture does not bleed one glyph into the next.
class GlyphAtlas {
public:
    struct Glyph {
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // in the picture, 0..1, v down from the top row
        glm::vec2 size{0.0f};                // the bitmap, pixels at the font's loaded size
        glm::vec2 bearing{0.0f};             // pen to the bitmap's top-left corner, pixels, y up
        float advance = 0.0f;                // pixels
        bool color = false;
    };
    struct FontMetrics {
        float pixelSize = 0.0f;                                      // the size the glyphs are rasterised at
        float ascender = 0.0f, descender = 0.0f, lineHeight = 0.0f;  // pixels
    };

    explicit GlyphAtlas(int side = 1024);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Opens a font file at `pixelSize` (a colour font with fixed sizes takes its nearest one);
    // answers its id, or why it cannot be used.
    engine::Result<int> LoadFont(const std::filesystem::path& file, int pixelSize);
    // The glyph of `codepoint` in `font`, rasterised on first use; null when the font has none or
    // the picture is full. With `outline` > 0, the glyph's outline stroked that many pixels wide
    // instead (drawn under the glyph, it keeps text readable over any background).
    const Glyph* Get(int font, char32_t codepoint, int outline = 0);
    // Every code point of a UTF-8 text at once (a label's characters before its first draw).
    void Prepare(int font, std::string_view utf8);
    const FontMetrics& metrics(int font) const;

    int side() const { return side_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    // Rises whenever pixels were added, so a texture knows to upload again.
    uint64_t revision() const { return revision_; }
    // A glyph did not fit: the picture is full.
    bool full() const { return full_; }

    // The code points of a UTF-8 text; a malformed byte reads as U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);

private:
    struct Font;
    bool Place(int width, int height, int& x, int& y);
    // Copies a rendered bitmap (FT_Bitmap) into the picture; null when it does not fit.
    const Glyph* Store(std::map<uint64_t, Glyph>& into, uint64_t key, const void* bitmap, glm::vec2 bearing,
                       float advance);

    int side_;
    std::vector<uint8_t> rgba_;
    uint64_t revision_ = 0;
    bool full_ = false;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    void* library_ = nullptr;  // FT_Library, kept out of this header
    std::vector<std::unique_ptr<Font>> fonts_;
};

}  // namespace app
