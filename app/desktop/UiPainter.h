#pragma once
#include "app/desktop/TextPainter.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>

struct ImDrawList;

namespace app {

// The window's look, shared by the game's canvases, the kit's screens, the advertisements and the
// HUD: rounded cards with a soft shadow, chunky buttons with a bevel that sink when pressed, a
// progress bar, and a few vector icons. Every size is in window units (already scaled from the
// 960-pixel design height by the caller's `scale`).
class UiPainter {
public:
    enum class Icon { None, Video, Restart, Play, Check, Close, NoSignal, Star };
    struct Box {
        glm::vec2 min, max;  // window units, y down
        glm::vec2 size() const { return max - min; }
        glm::vec2 centre() const { return (min + max) * 0.5f; }
    };
    enum class ButtonState { Normal, Hovered, Pressed, Disabled };

    explicit UiPainter(TextPainter& text) : text_(text) {}
    TextPainter& text() { return text_; }

    void Card(ImDrawList* list, const Box& box, glm::vec4 color, float radius, float scale) const;
    // Draws the button's body and returns the box its label and icon go in (it sinks when pressed).
    Box ButtonBody(ImDrawList* list, const Box& box, glm::vec4 color, ButtonState state, float scale) const;
    // A button with its caption (bold, white with a dark outline) and an optional icon before it.
    void Button(ImDrawList* list, const Box& box, glm::vec4 color, ButtonState state, std::string_view caption,
                float textSize, float scale, Icon icon = Icon::None);
    void IconShape(ImDrawList* list, Icon icon, glm::vec2 centre, float size, unsigned color) const;
    void ProgressBar(ImDrawList* list, const Box& box, float fraction, glm::vec4 fill, float scale) const;
    // A five-pointed star, filled or as an outline.
    void StarShape(ImDrawList* list, glm::vec2 centre, float outer, unsigned color, bool filled, float thickness) const;

    // An ImGui-driven button in the current window: drawn in this style, true on the frame it is
    // clicked. For the screens that take the pointer away from the game (kit screens, ads).
    bool ImmediateButton(const char* id, const Box& box, glm::vec4 color, std::string_view caption, float textSize,
                         float scale, Icon icon = Icon::None);

    // How many ImmediateButtons were clicked so far (each gets its click sound).
    int clicks() const { return clicks_; }

private:
    TextPainter& text_;
    int clicks_ = 0;
};

unsigned PackColor(glm::vec4 c);

}  // namespace app
