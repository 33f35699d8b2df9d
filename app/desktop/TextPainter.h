#pragma once
#include "app/desktop/GlyphAtlas.h"

#include <algorithm>
#include <glm/vec2.hpp>
#include <string_view>

struct ImDrawList;

namespace app {

enum class FontStyle { Regular, Bold, Italic, BoldItalic };

// How a line of text stands off what is behind it: an outline around every glyph and a soft drop
// shadow under it, both in the same units as the text's size.
struct TextEffect {
    float outline = 0.0f;
    unsigned outlineColor = 0xC8000000u;  // ImGui's packed ABGR
    glm::vec2 shadow{0.0f};              // offset, y down
    unsigned shadowColor = 0x78000000u;

    static TextEffect None() { return {}; }
    // For text over the game's picture, which may be any colour.
    static TextEffect OverScene(float size) { return {std::max(1.5f, size * 0.07f), 0xD0101828u, {0.0f, size * 0.07f}, 0x60000000u}; }
};

// Player-facing text: DejaVu Sans (regular, bold, oblique) through FreeType and the glyph atlas,
// drawn into ImGui draw lists at the exact pixel size, so it stays sharp at any window size.
class TextPainter {
public:
    // Loads the faces from the system's DejaVu folder (package fonts-dejavu-core); a missing face
    // falls back to the regular one, and with none at all the text is drawn with ImGui's font.
    void Load();
    bool loaded() const { return faces_[0] >= 0; }

    // `size` is in pixels of the picture (already scaled to the window).
    float Width(FontStyle style, float size, std::string_view utf8);
    GlyphAtlas::Metrics Metrics(FontStyle style, float size) const;
    // `topLeft` is the top of the line box; the baseline sits at the face's ascender below it.
    void Draw(ImDrawList* list, FontStyle style, float size, glm::vec2 topLeft, unsigned color, std::string_view utf8,
              const TextEffect& effect = {});
    // Centred on `centre` horizontally and vertically (by the line's box).
    void DrawCentred(ImDrawList* list, FontStyle style, float size, glm::vec2 centre, unsigned color, std::string_view utf8,
                     const TextEffect& effect = {});

    // Once a frame before ImGui renders: the glyphs rasterised this frame go to the GPU.
    void Upload() { atlas_.Upload(); }
    GlyphAtlas& atlas() { return atlas_; }

private:
    int Face(FontStyle style) const;
    void DrawRun(ImDrawList* list, int face, int pixels, int outline, glm::vec2 pen, unsigned color, std::string_view utf8);

    GlyphAtlas atlas_;
    int faces_[4] = {-1, -1, -1, -1};
};

// The next code point of `utf8` from `at`, which moves past it; a broken sequence reads as U+FFFD.
uint32_t NextCodepoint(std::string_view utf8, size_t& at);

}  // namespace app
