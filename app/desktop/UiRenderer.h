#pragma once
#include <glm/vec2.hpp>

struct ImDrawList;
struct ImFont;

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

    static ScreenMapping ForWindow(glm::vec2 windowSize);
    // Whole pixels, as the input system keeps the screen's size.
    glm::vec2 screen() const;
    glm::vec2 ToScreen(glm::vec2 windowPoint) const;
    glm::vec2 ToWindow(glm::vec2 screenPoint) const;
};

// Draws every active Canvas of the scene with Dear ImGui's draw lists: images and panels as
// tinted boxes (star sprites as stars), text with its rich-text styles, wrapped and aligned in
// its rectangle, and buttons tinted as pressed, hovered or not interactable.
class UiRenderer {
public:
    // Loads the fonts into ImGui's atlas; call once after the context exists, before its first frame.
    void LoadFonts();
    void Draw(const engine::World& world, const ScreenMapping& mapping, ImDrawList* list,
              const engine::Button* pressed, const engine::Button* hovered) const;

    ImFont* regular() const { return regular_; }
    ImFont* bold() const { return bold_; }

private:
    void DrawImage(const engine::Image& image, const engine::UiRect& rect, const ScreenMapping& mapping, ImDrawList* list,
                   float tint, float alpha) const;
    void DrawText(const engine::Text& text, const engine::UiRect& rect, const ScreenMapping& mapping, ImDrawList* list) const;

    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
    ImFont* italic_ = nullptr;
    ImFont* boldItalic_ = nullptr;
};

}  // namespace app
