/*
 * Rasterises glyphs on demand and packs them into one square RGBA picture kept in memory. LoadFont
 * opens a face and answers its index; Get looks in that font's cache and, on a miss, renders with
 * FreeType and passes the bitmap to Store, which asks Place for room, copies the pixels and raises
 * the revision. Failures are cached too, so a glyph is attempted once per outline width. The fonts
 * share the picture and its shelves, and space is not given back.
 */
#include "app/desktop/GlyphAtlas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

namespace app {

namespace {

constexpr int kGap = 4;  // texels between glyphs: room for a few mip levels

}  // namespace

// Get hands out pointers into glyphs; a std::map leaves its nodes where they are on insertion, so
// they hold as more glyphs arrive, until the atlas is destroyed.
struct GlyphAtlas::Font {
    FT_Face face = nullptr;
    FontMetrics metrics;
    float scale = 1.0f;                // a fixed-size colour strike drawn at the asked size
    std::map<uint64_t, Glyph> glyphs;  // by code point, and outline width above bit 32
    std::map<uint64_t, bool> missing;
    ~Font() {
        if (face) FT_Done_Face(face);
    }
};

// The picture starts fully transparent. If FreeType fails to start, library_ stays null and
// LoadFont reports it.
GlyphAtlas::GlyphAtlas(int side) : side_(side), rgba_(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 0) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) library_ = library;
}

GlyphAtlas::~GlyphAtlas() {
    fonts_.clear();  // faces before their library
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

engine::Result<int> GlyphAtlas::LoadFont(const std::filesystem::path& file, int pixelSize) {
    auto fail = [&](const std::string& why) { return engine::Failure{file.string() + ": " + why}; };
    if (!library_) return fail("FreeType does not start");
    // Owned from here on, so each failure return below closes the face through ~Font.
    auto font = std::make_unique<Font>();
    if (FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &font->face) != 0)
        return fail("not a font FreeType can open");
    FT_Face face = font->face;
    if (FT_HAS_FIXED_SIZES(face) && !FT_IS_SCALABLE(face)) {
        // A bitmap colour font: pick the strike nearest the asked size and scale its metrics.
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (std::abs(face->available_sizes[i].height - pixelSize) <
                std::abs(face->available_sizes[best].height - pixelSize))
                best = i;
        if (FT_Select_Size(face, best) != 0) return fail("no usable size");
    } else if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        return fail("cannot be set to " + std::to_string(pixelSize) + " pixels");
    }
    // FreeType gives these in 26.6 fixed point, 64 units to a pixel: an ascender of 1216 is 19
    // pixels.
    const FT_Size_Metrics& m = face->size->metrics;
    font->metrics.pixelSize = static_cast<float>(m.y_ppem);
    font->metrics.ascender = static_cast<float>(m.ascender) / 64.0f;
    font->metrics.descender = static_cast<float>(m.descender) / 64.0f;
    font->metrics.lineHeight = static_cast<float>(m.height) / 64.0f;
    fonts_.push_back(std::move(font));
    // The id is the index in fonts_, and it stays good because fonts are only appended.
    return static_cast<int>(fonts_.size()) - 1;
}

const GlyphAtlas::FontMetrics& GlyphAtlas::metrics(int font) const {
    assert(font >= 0 && font < static_cast<int>(fonts_.size()));
    return fonts_[static_cast<size_t>(font)]->metrics;
}

// Shelf packing: glyphs go left to right, and a shelf is as tall as its tallest cell. In an empty
// picture a 30 by 40 glyph takes a 34 by 44 cell and lands at (2, 2), half the gap on each side;
// the next cell starts at x = 34.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    if (width + kGap > side_ || height + kGap > side_) return false;
    // Moving to a new shelf is final: what was left at the end of the old one is not used again.
    // It holds even if the height test below fails, and a lower glyph may still fit there later.
    if (shelfX_ + width + kGap > side_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kGap > side_) return false;
    x = shelfX_ + kGap / 2;
    y = shelfY_ + kGap / 2;
    shelfX_ += width + kGap;
    shelfHeight_ = std::max(shelfHeight_, height + kGap);
    return true;
}

const GlyphAtlas::Glyph* GlyphAtlas::Get(int font, char32_t codepoint, int outline) {
    if (font < 0 || font >= static_cast<int>(fonts_.size())) return nullptr;
    Font& f = *fonts_[static_cast<size_t>(font)];
    // The code point fills the low 32 bits and the outline width sits above: 'A' with outline 3 is
    // 3 << 32 | 65. A negative width counts as 0, sharing the plain glyph's entry.
    const uint64_t key = static_cast<uint64_t>(codepoint) | static_cast<uint64_t>(std::max(0, outline)) << 32;
    if (auto it = f.glyphs.find(key); it != f.glyphs.end()) return &it->second;
    if (f.missing.count(key)) return nullptr;
    FT_Face face = f.face;
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);
    const bool colour = FT_HAS_COLOR(face);
    // Colour glyphs are not stroked: they are rendered as usual, but stored under the outlined key
    // as a separate copy.
    const bool stroked = outline > 0 && !colour;
    // The stroker works on a contour, so a stroked glyph is loaded without bitmaps and left
    // unrendered.
    const FT_Int32 flags = stroked ? FT_LOAD_NO_BITMAP : FT_LOAD_RENDER | (colour ? FT_LOAD_COLOR : 0);
    // Index 0 is FreeType's answer for a character the font lacks; without the test its
    // placeholder glyph would be drawn.
    if (index == 0 || FT_Load_Glyph(face, index, flags) != 0) {
        f.missing[key] = true;
        return nullptr;
    }
    const FT_GlyphSlot slot = face->glyph;
    const float advance = static_cast<float>(slot->advance.x) / 64.0f;
    if (!stroked) {
        const Glyph* g =
            Store(f.glyphs, key, &slot->bitmap,
                  glm::vec2(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)), advance);
        if (!g) f.missing[key] = true;
        return g;
    }
    // The outline: the glyph's contour stroked outwards, rasterised on its own.
    FT_Glyph image = nullptr;
    FT_Stroker stroker = nullptr;
    const Glyph* g = nullptr;
    if (FT_Get_Glyph(slot, &image) == 0 && FT_Stroker_New(static_cast<FT_Library>(library_), &stroker) == 0) {
        // The radius is in 26.6 units as well: outline 3 becomes 192, pushing the border out 3
        // pixels.
        FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // With inside false the outer border is kept. The final true in both calls frees the glyph
        // passed in and puts the result in image, so one FT_Done_Glyph below is enough, and the
        // cast to a bitmap glyph holds only after the second call succeeds.
        if (FT_Glyph_StrokeBorder(&image, stroker, false, true) == 0 &&
            FT_Glyph_To_Bitmap(&image, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
            const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(image);
            g = Store(f.glyphs, key, &bitmap->bitmap,
                      glm::vec2(static_cast<float>(bitmap->left), static_cast<float>(bitmap->top)), advance);
        }
    }
    if (stroker) FT_Stroker_Done(stroker);
    // Store has copied the pixels by now, so the bitmap can go.
    if (image) FT_Done_Glyph(image);
    if (!g) f.missing[key] = true;
    return g;
}

const GlyphAtlas::Glyph* GlyphAtlas::Store(std::map<uint64_t, Glyph>& into, uint64_t key, const void* source,
                                           glm::vec2 bearing, float advance) {
    const FT_Bitmap& bitmap = *static_cast<const FT_Bitmap*>(source);
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    int x = 0, y = 0;
    // An empty bitmap, such as a space, needs no room but is still stored, so its advance moves
    // the pen.
    if (w > 0 && h > 0 && !Place(w, h, x, y)) {
        full_ = true;
        return nullptr;
    }
    for (int row = 0; row < h; ++row) {
        // pitch is the distance between rows in bytes, which padding can make larger than the
        // row's pixels.
        const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* dst = &rgba_[(static_cast<size_t>(y + row) * static_cast<size_t>(side_) + static_cast<size_t>(x)) * 4];
        for (int col = 0; col < w; ++col, dst += 4) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
                // FreeType's colour bitmaps are premultiplied BGRA.
                const uint8_t* p = src + col * 4;
                const int a = p[3];
                // Divides the alpha back out: 64 at alpha 128 becomes 127. Alpha 0 gives black
                // rather than a division by zero, and the limit holds a channel greater than its
                // alpha to 255.
                auto straight = [a](int c) { return static_cast<uint8_t>(a ? std::min(255, c * 255 / a) : 0); };
                dst[0] = straight(p[2]);
                dst[1] = straight(p[1]);
                dst[2] = straight(p[0]);
                dst[3] = static_cast<uint8_t>(a);
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Eight pixels to a byte, leftmost in the highest bit: column 10 is bit 5 of byte
                // 1.
                const bool on = (src[col / 8] >> (7 - col % 8)) & 1;
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = on ? 255 : 0;
            } else {
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = src[col];
            }
        }
    }
    Glyph g;
    const float side = static_cast<float>(side_);
    g.uvMin = glm::vec2(static_cast<float>(x), static_cast<float>(y)) / side;
    g.uvMax = glm::vec2(static_cast<float>(x + w), static_cast<float>(y + h)) / side;
    g.size = glm::vec2(static_cast<float>(w), static_cast<float>(h));
    g.bearing = bearing;
    g.advance = advance;
    g.color = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    ++revision_;
    // Get has already found the key absent, so emplace inserts, and the pointer is to the cached
    // copy, not to g.
    return &into.emplace(key, g).first->second;
}

void GlyphAtlas::Prepare(int font, std::string_view utf8) {
    // Fills the cache for plain glyphs only; outlined ones are still rasterised at their first
    // Get.
    for (char32_t c : DecodeUtf8(utf8)) Get(font, c);
}

std::u32string GlyphAtlas::DecodeUtf8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many bytes follow: 0xC3 starts with 110, so one. A
        // stray continuation byte or an impossible lead gives -1.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        // Also catches a sequence cut off by the end of the text, before the loop below could read
        // past it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each following byte adds six bits: C3 A9 gives 3 << 6 | 0x29, which is U+00E9.
            c = (c << 6) | (b & 0x3F);
        }
        // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
        // start: C3 41 gives U+FFFD and then 'A'.
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace app
