#include "app/desktop/GlyphAtlas.h"

#include "app/desktop/Gl.h"
#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

namespace app {

namespace {
constexpr int kPadding = 1;  // clear texels around each glyph, so filtering never bleeds a neighbour in
}

struct GlyphAtlas::Face {
    FT_Face face = nullptr;
    bool scalable = true;
    int strike = 0;  // a bitmap font's pixel size
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<uint32_t>()(k.codepoint);
    h = h * 31 + static_cast<size_t>(k.face);
    h = h * 31 + static_cast<size_t>(k.pixelSize);
    return h * 31 + static_cast<size_t>(k.outline);
}

GlyphAtlas::GlyphAtlas() : pixels_(static_cast<size_t>(kSize) * kSize * 4, 0) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) engine::Log::Error("Desktop: FreeType does not start; no text is drawn");
    library_ = library;
    // White with no coverage everywhere, so bilinear filtering at a glyph's edge fades to clear white.
    for (size_t i = 0; i < pixels_.size(); i += 4) pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
}

GlyphAtlas::~GlyphAtlas() {
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
    if (texture_) glDeleteTextures(1, &texture_);
}

std::optional<int> GlyphAtlas::LoadFace(const std::string& path, std::string* error) {
    if (!library_) {
        if (error) *error = "FreeType did not start";
        return std::nullopt;
    }
    auto face = std::make_unique<Face>();
    if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face->face) != 0) {
        if (error) *error = path + ": FreeType cannot open it";
        return std::nullopt;
    }
    face->scalable = FT_IS_SCALABLE(face->face);
    if (!face->scalable) {
        if (face->face->num_fixed_sizes <= 0 || FT_Select_Size(face->face, 0) != 0) {
            if (error) *error = path + ": neither an outline font nor a bitmap font with a strike";
            return std::nullopt;
        }
        face->strike = std::max(1, static_cast<int>(face->face->available_sizes[0].y_ppem >> 6));
    }
    faces_.push_back(std::move(face));
    return static_cast<int>(faces_.size()) - 1;
}

bool GlyphAtlas::HasGlyph(int face, uint32_t codepoint) const {
    if (face < 0 || face >= static_cast<int>(faces_.size())) return false;
    return FT_Get_Char_Index(faces_[static_cast<size_t>(face)]->face, codepoint) != 0;
}

GlyphAtlas::Metrics GlyphAtlas::LineMetrics(int face, int pixelSize) const {
    if (face < 0 || face >= static_cast<int>(faces_.size())) return {pixelSize * 0.9f, pixelSize * 0.25f};
    const FT_Face f = faces_[static_cast<size_t>(face)]->face;
    const float perUnit = static_cast<float>(pixelSize) / static_cast<float>(std::max<FT_UShort>(1, f->units_per_EM));
    return {static_cast<float>(f->ascender) * perUnit, static_cast<float>(-f->descender) * perUnit};
}

const GlyphAtlas::Glyph& GlyphAtlas::Find(int face, uint32_t codepoint, int pixelSize, int outline) {
    const Key key{face, codepoint, std::clamp(pixelSize, 1, 512), std::max(0, outline)};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph glyph = Rasterise(key);
    return glyphs_.emplace(key, glyph).first->second;
}

GlyphAtlas::Glyph GlyphAtlas::Rasterise(const Key& key) {
    Glyph glyph;
    if (key.face < 0 || key.face >= static_cast<int>(faces_.size())) return glyph;
    Face& f = *faces_[static_cast<size_t>(key.face)];
    const float scale = f.scalable ? 1.0f : static_cast<float>(key.pixelSize) / static_cast<float>(f.strike);
    if (f.scalable) FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(key.pixelSize));
    FT_UInt index = FT_Get_Char_Index(f.face, key.codepoint);
    if (index == 0) index = FT_Get_Char_Index(f.face, ' ');
    const FT_Int32 flags = f.scalable ? FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT : FT_LOAD_COLOR;
    if (FT_Load_Glyph(f.face, index, flags) != 0) return glyph;
    glyph.advance = static_cast<float>(f.face->glyph->advance.x) / 64.0f * scale;

    FT_Glyph image = nullptr;
    if (FT_Get_Glyph(f.face->glyph, &image) != 0) return glyph;
    if (key.outline > 0 && image->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(static_cast<FT_Library>(library_), &stroker) == 0) {
            FT_Stroker_Set(stroker, key.outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_StrokeBorder(&image, stroker, false, true);
            FT_Stroker_Done(stroker);
        }
    }
    if (image->format != FT_GLYPH_FORMAT_BITMAP && FT_Glyph_To_Bitmap(&image, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        FT_Done_Glyph(image);
        return glyph;
    }
    const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(image);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    if (w > 0 && h > 0) {
        std::optional<glm::ivec2> at = Place(w, h);
        if (!at) {
            // Full: start over. Glyphs drawn earlier this frame may show wrong for this one frame.
            Clear();
            at = Place(w, h);
        }
        if (at) {
            glyph.color = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
            for (int y = 0; y < h; ++y) {
                const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
                uint8_t* out = &pixels_[(static_cast<size_t>(at->y + y) * kSize + static_cast<size_t>(at->x)) * 4];
                for (int x = 0; x < w; ++x, out += 4) {
                    if (glyph.color) {
                        // Premultiplied BGRA to straight RGBA, which is how the UI blends.
                        const uint8_t a = row[x * 4 + 3];
                        auto straight = [a](uint8_t c) { return a ? static_cast<uint8_t>(std::min(255, c * 255 / a)) : uint8_t(0); };
                        out[0] = straight(row[x * 4 + 2]);
                        out[1] = straight(row[x * 4 + 1]);
                        out[2] = straight(row[x * 4 + 0]);
                        out[3] = a;
                    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                        out[3] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                    } else {
                        out[3] = row[x];
                    }
                }
            }
            dirtyTop_ = std::min(dirtyTop_, at->y);
            dirtyBottom_ = std::max(dirtyBottom_, at->y + h);
            glyph.uvMin = glm::vec2(*at) / static_cast<float>(kSize);
            glyph.uvMax = glm::vec2(*at + glm::ivec2(w, h)) / static_cast<float>(kSize);
            glyph.offset = glm::vec2(static_cast<float>(bitmapGlyph->left), -static_cast<float>(bitmapGlyph->top)) * scale;
            glyph.size = glm::vec2(static_cast<float>(w), static_cast<float>(h)) * scale;
        }
    }
    FT_Done_Glyph(image);
    return glyph;
}

std::optional<glm::ivec2> GlyphAtlas::Place(int w, int h) {
    if (w + 2 * kPadding > kSize || h + 2 * kPadding > kSize) return std::nullopt;
    if (shelfX_ + w + kPadding > kSize) {
        shelfX_ = kPadding;
        shelfY_ += shelfHeight_ + kPadding;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > kSize) return std::nullopt;
    const glm::ivec2 at(shelfX_, shelfY_);
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return at;
}

void GlyphAtlas::Clear() {
    glyphs_.clear();
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
        pixels_[i + 3] = 0;
    }
    shelfX_ = shelfY_ = kPadding;
    shelfHeight_ = 0;
    dirtyTop_ = 0;
    dirtyBottom_ = kSize;
}

void GlyphAtlas::Upload() {
    if (!texture_) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        dirtyTop_ = kSize;
        dirtyBottom_ = 0;
        return;
    }
    if (dirtyBottom_ <= dirtyTop_) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop_, kSize, dirtyBottom_ - dirtyTop_, GL_RGBA, GL_UNSIGNED_BYTE,
                    &pixels_[static_cast<size_t>(dirtyTop_) * kSize * 4]);
    dirtyTop_ = kSize;
    dirtyBottom_ = 0;
}

}  // namespace app
