#pragma once
#include "app/desktop/GlyphAtlas.h"

#include <algorithm>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImDrawList;

namespace app {

enum class FontStyle { Regular, Bold, Italic, BoldItalic };

// How a line of text stands off what is behind it: an outline around every glyph and a soft drop
// shadow under it, both in the same units as the text's size.
struct TextEffect {
    float outline = 0.0f;
    unsigned outlineColor = 0xC8000000u;  // ImGui's packed ABGR
    glm::vec2 shadow{0.0f};               // offset, y down
    unsigned shadowColor = 0x78000000u;

    static TextEffect None() { return {}; }
    // For text over the game's picture, which may be any colour.
    static TextEffect OverScene(float size) {
        return {std::max(1.5f, size * 0.07f), 0xD0101828u, {0.0f, size * 0.07f}, 0x60000000u};
    }
};

// Player-facing text: DejaVu Sans (regular, bold, oblique) through FreeType and the glyph atlas,
// drawn into ImGui draw lists at the exact pixel size, so it stays sharp at any window size.
class TextPainter {
public:
    // Loads the faces from the system's DejaVu folder (package fonts-dejavu-core); a missing face
    // falls back to the regular one, and with none at all the text is drawn with ImGui's font.
    void Load();
    bool loaded() const { return loaded_; }

    // `size` is in pixels of the picture (already scaled to the window).
    struct LineMetrics {
        float ascender = 0.0f;   // pixels above the baseline
        float descender = 0.0f;  // pixels below it (positive)
    };
    float Width(FontStyle style, float size, std::string_view utf8);
    LineMetrics Metrics(FontStyle style, float size);
    // `topLeft` is the top of the line box; the baseline sits at the face's ascender below it.
    void Draw(ImDrawList* list, FontStyle style, float size, glm::vec2 topLeft, unsigned color, std::string_view utf8,
              const TextEffect& effect = {});
    // Centred on `centre` horizontally and vertically (by the line's box).
    void DrawCentred(ImDrawList* list, FontStyle style, float size, glm::vec2 centre, unsigned color,
                     std::string_view utf8, const TextEffect& effect = {});

    // Words wrapped at `width`, lines `size` x 1.25 apart; returns the height used.
    float DrawWrapped(ImDrawList* list, FontStyle style, float size, glm::vec2 topLeft, float width, unsigned color,
                      std::string_view utf8, const TextEffect& effect = {});
    float WrappedHeight(FontStyle style, float size, float width, std::string_view utf8);

    // Once a frame before ImGui renders: the glyphs rasterised this frame go to the GPU.
    void Upload();
    ~TextPainter();

private:
    static constexpr int kAtlasSide = 2048;
    // The atlas's font for a style at a whole pixel size, opened on first use; -1 without fonts.
    int Font(FontStyle style, int pixels);
    // The lines of `utf8` wrapped at `width` (explicit line breaks kept).
    std::vector<std::string> Wrap(FontStyle style, float size, float width, std::string_view utf8);
    void DrawRun(ImDrawList* list, int font, int outline, glm::vec2 pen, unsigned color, const std::u32string& text);

    std::unique_ptr<GlyphAtlas> atlas_ = std::make_unique<GlyphAtlas>(kAtlasSide);
    std::string files_[4];                      // empty: the style falls back to another
    std::map<std::pair<int, int>, int> fonts_;  // (style, pixels) -> the atlas's font
    unsigned texture_ = 0;
    uint64_t uploaded_ = 0;
    bool allocated_ = false;
    bool loaded_ = false;
};

}  // namespace app
