/*
 * Measures, wraps and draws UTF-8 text from glyphs that an atlas rasterises on demand. Load picks
 * the font files, and Font turns a style and a whole pixel size into an atlas font that Width,
 * Metrics and Draw share. Draw only queues textured quads naming the GL texture; Upload then sends
 * the atlas's pixels, so it has to run after the frame's text is queued and before ImGui renders.
 * When no font can be opened, measuring and drawing both switch to ImGui's font or to fixed
 * proportions.
 */
#include "app/desktop/TextPainter.h"

#include "app/desktop/Gl.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/glm.hpp>
#include <imgui.h>
#include <string>

namespace app {

namespace {
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                   "DejaVuSans-BoldOblique.ttf"};

// Fonts are opened at whole pixel sizes, so nearby sizes share one: 17.6 and 18.4 both give 18.
// The lower bound keeps a tiny window from asking for size 0.
int Pixels(float size) { return std::clamp(static_cast<int>(std::lround(size)), 1, 400); }
}  // namespace

// Deleting the texture needs the GL context to be current still, so the painter must go before the
// context does.
TextPainter::~TextPainter() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void TextPainter::Load() {
    std::string missing;
    for (int i = 0; i < 4; ++i) {
        const std::string path = std::string(kFontFolder) + kFiles[i];
        if (std::filesystem::exists(path))
            files_[i] = path;
        else
            missing += (missing.empty() ? "" : ", ") + std::string(kFiles[i]);
    }
    // The regular face is what the others fall back to. Without it `loaded_` stays false, even if
    // a bold or oblique file was found.
    if (files_[0].empty()) {
        engine::Log::Warning(std::string("Desktop: no DejaVu Sans in ") + kFontFolder +
                             " (package fonts-dejavu-core); the UI uses ImGui's built-in font");
        return;
    }
    if (!missing.empty()) engine::Log::Warning("Desktop: fonts missing (" + missing + "); their text uses DejaVu Sans");
    if (files_[1].empty()) files_[1] = files_[0];
    if (files_[2].empty()) files_[2] = files_[0];
    // Bold italic falls back to bold, which the line above may already have pointed at regular, so
    // the order of these three matters.
    if (files_[3].empty()) files_[3] = files_[1];
    // A file that exists may still fail to open, so one trial size decides whether the atlas is
    // used at all.
    loaded_ = Font(FontStyle::Regular, 24) >= 0;
}

int TextPainter::Font(FontStyle style, int pixels) {
    const auto key = std::make_pair(static_cast<int>(style), pixels);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const engine::Result<int> loaded = atlas_->LoadFont(files_[static_cast<int>(style)], pixels);
    if (!loaded) engine::Log::Warning("Desktop: " + loaded.error());
    const int font = loaded ? *loaded : -1;
    // Failures are cached as -1 too, so a bad face is tried and logged once per style and size
    // instead of at every draw.
    fonts_.emplace(key, font);
    return font;
}

TextPainter::LineMetrics TextPainter::Metrics(FontStyle style, float size) {
    const int font = loaded_ ? Font(style, Pixels(size)) : -1;
    // Without a font the line box is split 80/20 about the baseline, which still adds up to
    // `size`.
    if (font < 0) return {size * 0.8f, size * 0.2f};
    const GlyphAtlas::FontMetrics& m = atlas_->metrics(font);
    // Scales the whole-pixel font's metrics back to the size asked for: 18.4 is opened at 18, so k
    // is about 1.022.
    const float k = size / static_cast<float>(Pixels(size));
    return {m.ascender * k, -m.descender * k};
}

float TextPainter::Width(FontStyle style, float size, std::string_view utf8) {
    const int font = loaded_ ? Font(style, Pixels(size)) : -1;
    if (font < 0) return ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0.0f, utf8.data(), utf8.data() + utf8.size()).x;
    float width = 0.0f;
    // Sums the same advances DrawRun steps by and skips the same missing glyphs, so the measured
    // width matches what is drawn.
    for (char32_t c : GlyphAtlas::DecodeUtf8(utf8))
        if (const GlyphAtlas::Glyph* g = atlas_->Get(font, c)) width += g->advance;
    return width;
}

void TextPainter::DrawRun(ImDrawList* list, int font, int outline, glm::vec2 pen, unsigned color,
                          const std::u32string& text) {
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_));
    for (char32_t c : text) {
        const GlyphAtlas::Glyph* plain = atlas_->Get(font, c);
        if (!plain) continue;
        // The outlined glyph supplies the picture, but the pen moves by the plain glyph's advance.
        // That keeps the shadow, outline and fill passes aligned letter by letter.
        const GlyphAtlas::Glyph* g = outline > 0 ? atlas_->Get(font, c, outline) : plain;
        if (g && g->size.x > 0.0f && g->size.y > 0.0f) {
            // The bearing is measured upwards from the baseline while the window's y runs down,
            // hence the minus.
            const glm::vec2 a = pen + glm::vec2(g->bearing.x, -g->bearing.y);
            const glm::vec2 b = a + g->size;
            // Colour glyphs keep their colours; only the alpha of `color` applies to them.
            const unsigned tint = g->color ? ((color & 0xFF000000u) | 0x00FFFFFFu) : color;
            list->AddImage(texture, ImVec2(a.x, a.y), ImVec2(b.x, b.y), ImVec2(g->uvMin.x, g->uvMin.y),
                           ImVec2(g->uvMax.x, g->uvMax.y), tint);
        }
        pen.x += plain->advance;
    }
}

void TextPainter::Draw(ImDrawList* list, FontStyle style, float size, glm::vec2 topLeft, unsigned color,
                       std::string_view utf8, const TextEffect& effect) {
    if (utf8.empty() || (color >> 24) == 0) return;
    const int font = loaded_ ? Font(style, Pixels(size)) : -1;
    if (font < 0) {
        list->AddText(ImGui::GetFont(), size, ImVec2(topLeft.x, topLeft.y), color, utf8.data(),
                      utf8.data() + utf8.size());
        return;
    }
    // The texture exists before the first glyph names it.
    if (!texture_) glGenTextures(1, &texture_);
    const std::u32string text = GlyphAtlas::DecodeUtf8(utf8);
    // The pen starts on a whole pixel, because the linearly filtered glyphs would blur at
    // fractional positions.
    const glm::vec2 pen(std::round(topLeft.x), std::round(topLeft.y + atlas_->metrics(font).ascender));
    // Effects fade along with the text: an outline alpha of 200 under text of alpha 128 becomes
    // 200 * 128 / 255 = 100.
    const auto faded = [color](unsigned c) {
        const unsigned a = ((c >> 24) * (color >> 24)) / 255u;
        return (c & 0x00FFFFFFu) | (a << 24);
    };
    // Any positive outline is at least one pixel wide, so 0.3 gives 1 rather than vanishing by
    // rounding.
    const int outline = effect.outline > 0.0f ? std::max(1, static_cast<int>(std::lround(effect.outline))) : 0;
    if (effect.shadow != glm::vec2(0.0f))
        DrawRun(list, font, outline, pen + glm::round(effect.shadow), faded(effect.shadowColor), text);
    if (outline > 0) DrawRun(list, font, outline, pen, faded(effect.outlineColor), text);
    DrawRun(list, font, 0, pen, color, text);
}

void TextPainter::DrawCentred(ImDrawList* list, FontStyle style, float size, glm::vec2 centre, unsigned color,
                              std::string_view utf8, const TextEffect& effect) {
    const LineMetrics m = Metrics(style, size);
    const float width = Width(style, size, utf8);
    Draw(list, style, size, {centre.x - width * 0.5f, centre.y - (m.ascender + m.descender) * 0.5f}, color, utf8,
         effect);
}

std::vector<std::string> TextPainter::Wrap(FontStyle style, float size, float width, std::string_view utf8) {
    std::vector<std::string> lines;
    size_t start = 0;
    // `<=` lets an empty string yield one empty line, and a trailing line break yield a last empty
    // one: "a\n" gives "a" and "".
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        const std::string_view paragraph = utf8.substr(start, end - start);
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            size_t next = paragraph.find(' ', at);
            if (next == std::string_view::npos) next = paragraph.size();
            const std::string word(paragraph.substr(at, next - at));
            const std::string candidate = line.empty() ? word : line + " " + word;
            // A word wider than `width` is not split; with the line still empty it is accepted and
            // sticks out.
            if (!line.empty() && Width(style, size, candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            at = next + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

float TextPainter::WrappedHeight(FontStyle style, float size, float width, std::string_view utf8) {
    return static_cast<float>(Wrap(style, size, width, utf8).size()) * size * 1.25f;
}

float TextPainter::DrawWrapped(ImDrawList* list, FontStyle style, float size, glm::vec2 topLeft, float width,
                               unsigned color, std::string_view utf8, const TextEffect& effect) {
    const std::vector<std::string> lines = Wrap(style, size, width, utf8);
    for (size_t i = 0; i < lines.size(); ++i)
        Draw(list, style, size, {topLeft.x, topLeft.y + static_cast<float>(i) * size * 1.25f}, color, lines[i], effect);
    return static_cast<float>(lines.size()) * size * 1.25f;
}

void TextPainter::Upload() {
    if (!texture_) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (!allocated_) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // The whole atlas is sent again whenever its revision has moved, and frames without new glyphs
    // cost no upload.
    if (!allocated_ || uploaded_ != atlas_->revision()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas_->side(), atlas_->side(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     atlas_->rgba().data());
        uploaded_ = atlas_->revision();
        allocated_ = true;
    }
    // Full (a long session of resizes): start a fresh atlas; the next frame rasterises what it draws.
    if (atlas_->full()) {
        atlas_ = std::make_unique<GlyphAtlas>(kAtlasSide);
        // The cached numbers belong to the atlas just replaced. Clearing `allocated_` also forces
        // an upload whatever revision the new one starts at, while the texture name stays valid
        // for queued quads.
        fonts_.clear();
        uploaded_ = 0;
        allocated_ = false;
    }
}

}  // namespace app
