#include "app/desktop/TextPainter.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <cmath>
#include <filesystem>
#include <imgui.h>
#include <string>

namespace app {

namespace {
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                   "DejaVuSans-BoldOblique.ttf"};

int Pixels(float size) { return std::max(1, static_cast<int>(std::lround(size))); }
}  // namespace

uint32_t NextCodepoint(std::string_view s, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = byte(at);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || at + static_cast<size_t>(extra) >= s.size()) {
        ++at;
        return 0xFFFD;
    }
    uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const uint8_t b = byte(at + static_cast<size_t>(i));
        if ((b & 0xC0) != 0x80) {
            at += static_cast<size_t>(i);
            return 0xFFFD;
        }
        code = (code << 6) | (b & 0x3F);
    }
    at += static_cast<size_t>(extra) + 1;
    return code;
}

void TextPainter::Load() {
    std::string missing;
    for (int i = 0; i < 4; ++i) {
        const std::string path = std::string(kFontFolder) + kFiles[i];
        std::string error;
        if (std::filesystem::exists(path)) {
            if (auto id = atlas_.LoadFace(path, &error)) faces_[i] = *id;
        }
        if (faces_[i] < 0) missing += (missing.empty() ? "" : ", ") + std::string(kFiles[i]);
    }
    if (faces_[0] < 0) {
        engine::Log::Warning(std::string("Desktop: no DejaVu Sans in ") + kFontFolder +
                             " (package fonts-dejavu-core); the UI uses ImGui's built-in font");
        return;
    }
    if (!missing.empty()) engine::Log::Warning("Desktop: fonts missing (" + missing + "); their text uses DejaVu Sans");
    if (faces_[1] < 0) faces_[1] = faces_[0];
    if (faces_[2] < 0) faces_[2] = faces_[0];
    if (faces_[3] < 0) faces_[3] = faces_[1];
}

int TextPainter::Face(FontStyle style) const { return faces_[static_cast<int>(style)]; }

GlyphAtlas::Metrics TextPainter::Metrics(FontStyle style, float size) const {
    if (!loaded()) return {size * 0.8f, size * 0.2f};
    return atlas_.LineMetrics(Face(style), Pixels(size));
}

float TextPainter::Width(FontStyle style, float size, std::string_view utf8) {
    if (!loaded()) return ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0.0f, utf8.data(), utf8.data() + utf8.size()).x;
    const int face = Face(style), pixels = Pixels(size);
    float width = 0.0f;
    for (size_t at = 0; at < utf8.size();) width += atlas_.Find(face, NextCodepoint(utf8, at), pixels).advance;
    // A size between whole pixels scales the whole-pixel glyphs' advances.
    return width * size / static_cast<float>(pixels);
}

void TextPainter::DrawRun(ImDrawList* list, int face, int pixels, int outline, glm::vec2 pen, unsigned color,
                          std::string_view utf8) {
    for (size_t at = 0; at < utf8.size();) {
        const GlyphAtlas::Glyph& g = atlas_.Find(face, NextCodepoint(utf8, at), pixels, outline);
        if (!g.empty()) {
            const glm::vec2 a = pen + g.offset;
            const glm::vec2 b = a + g.size;
            // Colour glyphs keep their colours; only the alpha of `color` applies to them.
            const unsigned tint = g.color ? ((color & 0xFF000000u) | 0x00FFFFFFu) : color;
            list->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(atlas_.texture())), ImVec2(a.x, a.y),
                           ImVec2(b.x, b.y), ImVec2(g.uvMin.x, g.uvMin.y), ImVec2(g.uvMax.x, g.uvMax.y), tint);
        }
        pen.x += g.advance;
    }
}

void TextPainter::Draw(ImDrawList* list, FontStyle style, float size, glm::vec2 topLeft, unsigned color,
                       std::string_view utf8, const TextEffect& effect) {
    if (utf8.empty() || (color >> 24) == 0) return;
    if (!loaded()) {
        list->AddText(ImGui::GetFont(), size, ImVec2(topLeft.x, topLeft.y), color, utf8.data(), utf8.data() + utf8.size());
        return;
    }
    // The texture exists before the first glyph names it.
    if (!atlas_.texture()) atlas_.Upload();
    const int face = Face(style), pixels = Pixels(size);
    const glm::vec2 pen(std::round(topLeft.x), std::round(topLeft.y + atlas_.LineMetrics(face, pixels).ascender));
    const auto faded = [color](unsigned c) {
        const unsigned a = ((c >> 24) * (color >> 24)) / 255u;
        return (c & 0x00FFFFFFu) | (a << 24);
    };
    const int outline = effect.outline > 0.0f ? std::max(1, static_cast<int>(std::lround(effect.outline))) : 0;
    if (effect.shadow != glm::vec2(0.0f))
        DrawRun(list, face, pixels, outline, pen + glm::round(effect.shadow), faded(effect.shadowColor), utf8);
    if (outline > 0) DrawRun(list, face, pixels, outline, pen, faded(effect.outlineColor), utf8);
    DrawRun(list, face, pixels, 0, pen, color, utf8);
}

void TextPainter::DrawCentred(ImDrawList* list, FontStyle style, float size, glm::vec2 centre, unsigned color,
                              std::string_view utf8, const TextEffect& effect) {
    const GlyphAtlas::Metrics m = Metrics(style, size);
    const float width = Width(style, size, utf8);
    Draw(list, style, size, {centre.x - width * 0.5f, centre.y - (m.ascender + m.descender) * 0.5f}, color, utf8, effect);
}

}  // namespace app
