#pragma once
#include "app/desktop/UiPainter.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

struct ImDrawList;

namespace engine {
class Button;
class Image;
class Text;
class World;
struct UiRect;
}  // namespace engine

namespace app {

// Maps the game's screen (pixels, origin bottom-left, y up; what RectTransform and touches use)
// onto the window (ImGui's units, origin top-left, y down). The game's screen is always 960
// pixels tall, like the phone it was laid out for, so a bigger window scales the UI instead of
// shrinking it.
struct ScreenMapping {
    static constexpr float kScreenHeight = 960.0f;

    glm::vec2 window{540.0f, 960.0f};  // window units
    float scale = 1.0f;                // window units per game pixel

    static constexpr float kDesignWidth = 540.0f;  // the portrait phone the screens were laid out on

    static ScreenMapping ForWindow(glm::vec2 windowSize);
    // The phone's portrait column in window units: the whole width of a window as narrow as the
    // design or narrower, a centred column the design's width in a wider one. Screens of the kit
    // drawn by the window (dialogs, cards, advertisements) keep to it, as on the phone.
    float columnWidth() const { return std::min(window.x, kDesignWidth * scale); }
    float columnLeft() const { return (window.x - columnWidth()) * 0.5f; }
    // Whole pixels, as the input system keeps the screen's size.
    glm::vec2 screen() const;
    glm::vec2 ToScreen(glm::vec2 windowPoint) const;
    glm::vec2 ToWindow(glm::vec2 screenPoint) const;
};

// Draws every active Canvas of the scene with Dear ImGui's draw lists in the window's style
// (UiPainter): panels as rounded cards, buttons raised with a bevel that sinks while pressed (a
// sprite naming "video" or "retry" adds that icon), rating stars, and text with its rich-text
// styles, wrapped and aligned in its rectangle; light text gets an outline and a shadow, so it
// reads over any part of the game's picture.
class UiRenderer {
public:
    UiRenderer() : painter_(text_) {}
    // Loads the fonts; call once after the ImGui context exists, before its first frame.
    void LoadFonts();
    // The game's own canvases (sorting order up to kGameSortingOrder: its level screen, the
    // start-up splash) come first each frame; the window's HUD goes over them, and then the
    // canvases over the game (the kit's prompts, notices and panels) over that. The game's call
    // lays the canvases out for the frame; the call over the game draws from that layout.
    static constexpr int kGameSortingOrder = 0;
    enum class Canvases { Game, OverGame };
    void Draw(const engine::World& world, const ScreenMapping& mapping, ImDrawList* list, const engine::Button* pressed,
              const engine::Button* hovered, Canvases canvases);

    // A label's words, spaces and line breaks, each in its style, wrapped at `width` game pixels
    // into lines, as Draw places them (widths and heights in game pixels, measured at `scale`).
    struct Piece {
        std::string text;
        FontStyle font;
        float size;  // game pixels
        glm::vec4 color;
        float width = 0.0f;
        bool space = false;
        bool lineBreak = false;
    };
    struct Line {
        std::vector<size_t> pieces;  // into TextBlock::pieces
        float width = 0.0f;
        float height = 0.0f;
    };
    struct TextBlock {
        std::vector<Piece> pieces;
        std::vector<Line> lines;
        std::string plain;  // the text without its rich-text tags
        float width() const;
        float height() const;
    };
    // `onButton`: a caption, drawn bold.
    TextBlock LayOutText(const engine::Text& text, float width, float scale, bool onButton);

    UiPainter& painter() { return painter_; }
    TextPainter& text() { return text_; }
    // The texts drawn this frame (both Draw calls), in drawing order (rich-text tags removed).
    const std::vector<std::string>& drawnTexts() const { return drawnTexts_; }

private:
    void DrawImage(const engine::Image& image, const engine::UiRect& rect, const ScreenMapping& mapping,
                   ImDrawList* list);
    // Returns how far the button's face sank, in window units, for its caption to follow.
    float DrawButton(glm::vec4 color, const std::string& sprite, const engine::UiRect& rect,
                     const ScreenMapping& mapping, ImDrawList* list, UiPainter::ButtonState state);
    void DrawText(const engine::Text& text, const engine::UiRect& rect, const ScreenMapping& mapping, ImDrawList* list,
                  float sink, bool onButton);

    TextPainter text_;
    UiPainter painter_;
    std::vector<std::string> drawnTexts_;
    std::vector<engine::UiSystem::Element> layout_;  // this frame's, from the game's call
};

}  // namespace app
