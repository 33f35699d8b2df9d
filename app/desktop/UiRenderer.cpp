/*
 * Paints the game's UI canvases into an ImGui draw list, working from component data and sprite
 * names rather than sprite pictures. Draw runs once for each canvas group: the Game pass takes the
 * layout from the UiSystem, and the OverGame pass reuses it and then drops it, so Game has to come
 * first in a frame. Each element becomes a button, an image or neither, and then its text goes on
 * top. Rectangles and text layout are in game pixels with y up, and ScreenMapping converts them to
 * window pixels with y down just before drawing.
 */
#include "app/desktop/UiRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/RichText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <imgui.h>
#include <string>
#include <vector>

namespace app {

namespace {

constexpr float kLineSpacing = 1.15f;
const glm::vec4 kPlainButton{0.16f, 0.55f, 0.95f, 1.0f};  // the kit's accent blue

ImU32 Color(glm::vec4 c) { return PackColor(c); }

// A full-screen backdrop that catches clicks is a button too, but it is drawn as the backdrop it is.
bool CoversScreen(const engine::UiRect& rect, const ScreenMapping& mapping) {
    const glm::vec2 screen = mapping.screen();
    // Compares areas, so a rectangle of full width and two thirds of the height counts as covering
    // (67%), while one of half the height does not.
    return rect.size.x * rect.size.y > screen.x * screen.y * 0.6f;
}

// Perceived brightness by the Rec. 709 weights. Alpha plays no part, so a faint white still counts
// as bright.
float Luminance(glm::vec4 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Only `text` is lowered, so `word` must be given in lower case.
bool ContainsNoCase(const std::string& text, const char* word) {
    std::string lower(text);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which plain chars of non-ASCII names can have.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

}  // namespace

ScreenMapping ScreenMapping::ForWindow(glm::vec2 windowSize) {
    ScreenMapping m;
    // A minimised window may report a zero size; at least 1 by 1 keeps the scale above zero for
    // the divisions below.
    m.window = glm::max(windowSize, glm::vec2(1.0f));
    // The scale comes from the height alone, so a wider window shows more game pixels across
    // instead of stretching them.
    m.scale = m.window.y / kScreenHeight;
    return m;
}

glm::vec2 ScreenMapping::screen() const { return glm::round(window / scale); }

// Flips y as well as scaling, and ToWindow undoes it. With a window 1920 high and scale 2, window
// point (100, 1720) is game point (50, 100).
glm::vec2 ScreenMapping::ToScreen(glm::vec2 p) const { return {p.x / scale, (window.y - p.y) / scale}; }

glm::vec2 ScreenMapping::ToWindow(glm::vec2 p) const { return {p.x * scale, window.y - p.y * scale}; }

void UiRenderer::LoadFonts() {
    // The debug panel keeps ImGui's own small font; everything the player reads goes through FreeType.
    ImGui::GetIO().Fonts->AddFontDefault();
    text_.Load();
}

void UiRenderer::Draw(const engine::World& world, const ScreenMapping& mapping, ImDrawList* list,
                      const engine::Button* pressed, const engine::Button* hovered, Canvases canvases) {
    if (canvases == Canvases::Game) {
        // Cleared in the first pass only, so by the end of the frame the list holds the texts of
        // both passes.
        drawnTexts_.clear();
        const engine::UiSystem* ui = world.FindSystem<engine::UiSystem>();
        // Without a UiSystem the layout is empty, and both passes then draw nothing.
        layout_ = ui ? ui->Layout(mapping.screen()) : std::vector<engine::UiSystem::Element>{};
    }
    // How far each pressed button's face sank, so its caption sinks with it.
    std::vector<std::pair<const engine::GameObject*, float>> sunk;
    std::vector<const engine::GameObject*> buttons;
    for (const engine::UiSystem::Element& e : layout_) {
        // Keeps the canvases of this pass: those sorted above kGameSortingOrder belong to
        // OverGame, the rest to Game.
        if ((e.canvas->sortingOrder > kGameSortingOrder) != (canvases == Canvases::OverGame)) continue;
        const engine::GameObject& o = *e.object;
        const auto* image = o.GetComponent<engine::Image>();
        const auto* button = o.GetComponent<engine::Button>();
        const bool isButton = button && button->isActiveAndEnabled();
        using S = UiPainter::ButtonState;
        // A button that is not interactable looks disabled even while pressed, and pressed wins
        // over hovered. A null `pressed` or `hovered` matches nothing, since `button` is non-null
        // by then.
        const S state = !isButton               ? S::Normal
                        : !button->interactable ? S::Disabled
                        : button == pressed     ? S::Pressed
                        : button == hovered     ? S::Hovered
                                                : S::Normal;
        const bool hasImage = image && image->enabled();
        if (hasImage) {
            // Stars and full-screen backdrops keep their image look even when they are buttons.
            // They also stay out of `buttons`, so text inside them is not styled as a caption.
            if (isButton && !ContainsNoCase(image->sprite, "star") && !CoversScreen(e.rect, mapping)) {
                sunk.emplace_back(&o, DrawButton(image->color, image->sprite, e.rect, mapping, list, state));
                buttons.push_back(&o);
            } else {
                DrawImage(*image, e.rect, mapping, list);
            }
        } else if (isButton && o.GetComponent<engine::Text>() && !CoversScreen(e.rect, mapping)) {
            // A caption that is a button by itself (no picture of its own) still looks like one.
            sunk.emplace_back(&o, DrawButton(kPlainButton, "", e.rect, mapping, list, state));
            buttons.push_back(&o);
        }
        if (const auto* text = o.GetComponent<engine::Text>(); text && text->enabled()) {
            float sink = 0.0f;
            bool onButton = false;
            // Climbs from the text's object to the nearest ancestor drawn as a button, the object
            // itself included, and takes its sink. This finds only buttons already drawn in this
            // pass, so it relies on a button preceding its caption in the layout.
            for (const engine::GameObject* p = &o; p; p = p->parentObject()) {
                if (std::find(buttons.begin(), buttons.end(), p) != buttons.end()) onButton = true;
                for (const auto& [object, by] : sunk)
                    if (object == p) sink = by;
                if (onButton) break;
            }
            DrawText(*text, e.rect, mapping, list, sink, onButton);
        }
    }
    if (canvases == Canvases::OverGame) layout_.clear();  // its objects may be gone by the next frame
}

float UiRenderer::DrawButton(glm::vec4 color, const std::string& sprite, const engine::UiRect& rect,
                             const ScreenMapping& mapping, ImDrawList* list, UiPainter::ButtonState state) {
    // The rectangle's `min` is its lower left corner in y-up space, so the window's top left takes
    // x from `min` and y from `max`.
    const glm::vec2 topLeft = mapping.ToWindow({rect.min.x, rect.max().y});
    const glm::vec2 bottomRight = mapping.ToWindow({rect.min.x + rect.size.x, rect.min.y});
    // A see-through backdrop colour reads as a button of that hue.
    if (color.a <= 0.0f) return 0.0f;
    // Faces are made nearly opaque, so the darker edge below does not show through.
    color.a = std::max(color.a, 0.92f);
    // Captions are light: a face nearly white is toned down so they read on it.
    if (Luminance(color) > 0.7f) color = glm::vec4(glm::vec3(color) * (0.62f / Luminance(color)), color.a);
    const UiPainter::Box box{topLeft, bottomRight};
    const UiPainter::Box face = painter_.ButtonBody(list, box, color, state, mapping.scale);
    const float h = face.size().y;
    UiPainter::Icon icon = UiPainter::Icon::None;
    if (ContainsNoCase(sprite, "video")) icon = UiPainter::Icon::Video;
    if (ContainsNoCase(sprite, "retry")) icon = UiPainter::Icon::Restart;
    if (icon != UiPainter::Icon::None)
        painter_.IconShape(list, icon, {face.min.x + h * 0.5f, face.centre().y}, h * 0.46f,
                           Color({1, 1, 1, state == UiPainter::ButtonState::Disabled ? 0.6f : 1.0f}));
    // Converted back to game pixels, the unit DrawText expects. At scale 2 a pressed face drops 9
    // window pixels, which returns 4.5; in any other state it is 0.
    return (face.min.y - box.min.y) / std::max(0.001f, mapping.scale);
}

void UiRenderer::DrawImage(const engine::Image& image, const engine::UiRect& rect, const ScreenMapping& mapping,
                           ImDrawList* list) {
    const glm::vec4 color = image.color;
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f || color.a <= 0.0f) return;
    const glm::vec2 topLeft = mapping.ToWindow({rect.min.x, rect.max().y});
    // A partial fill cuts the image from the right: 0.25 of a rectangle 200 wide draws its left
    // 50.
    const glm::vec2 bottomRight = mapping.ToWindow({rect.min.x + rect.size.x * fill, rect.min.y});
    const glm::vec2 size = bottomRight - topLeft;
    if (ContainsNoCase(image.sprite, "star")) {
        // Rating stars: a lit sprite is gold with a darker rim, an unlit one a grey outline.
        const bool lit = ContainsNoCase(image.sprite, "active") && !ContainsNoCase(image.sprite, "passive");
        const glm::vec2 c = (topLeft + bottomRight) * 0.5f;
        const float outer = std::min(size.x, size.y) * 0.5f;
        if (lit) {
            // The darker star is a little larger and lower, so it shows as a rim round the gold
            // one drawn over it.
            painter_.StarShape(list, c + glm::vec2(0, outer * 0.06f), outer, Color({0.75f, 0.45f, 0.0f, color.a}), true,
                               1.0f);
            painter_.StarShape(list, c, outer * 0.94f, Color(color * glm::vec4(1.0f, 0.80f, 0.12f, 1.0f)), true, 1.0f);
        } else {
            painter_.StarShape(list, c, outer * 0.94f, Color(color * glm::vec4(0.9f, 0.9f, 0.9f, 0.9f)), true, 1.0f);
            painter_.StarShape(list, c, outer * 0.94f, Color(color * glm::vec4(0.62f, 0.62f, 0.62f, 1.0f)), false,
                               std::max(2.0f, outer * 0.07f));
        }
        return;
    }
    const glm::vec2 screen = mapping.window;
    const bool backdrop = size.x * size.y > screen.x * screen.y * 0.6f;
    // Backdrops, and thin strips without a sprite such as dividers, are plain rectangles: a card's
    // shadow and rounding would swamp a strip under 8 game pixels.
    if (backdrop || (image.sprite.empty() && std::min(size.x, size.y) < 8.0f * mapping.scale)) {
        list->AddRectFilled(ImVec2(topLeft.x, topLeft.y), ImVec2(bottomRight.x, bottomRight.y), Color(color));
        return;
    }
    // A panel: a rounded card with a soft shadow.
    const float rounding = std::min(28.0f * mapping.scale, std::min(size.x, size.y) * 0.3f);
    painter_.Card(list, {topLeft, bottomRight}, color, rounding, mapping.scale);
}

float UiRenderer::TextBlock::width() const {
    float widest = 0.0f;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    return widest;
}

float UiRenderer::TextBlock::height() const {
    float total = 0.0f;
    for (const Line& l : lines) total += l.height;
    return total;
}

// Works in two steps: the rich text is cut into pieces (a word, a run of spaces or a line break),
// then the pieces are dealt out to lines. Sizes and widths are in game pixels. Lines hold indices
// into `pieces`, which stay valid when the block is returned.
UiRenderer::TextBlock UiRenderer::LayOutText(const engine::Text& text, float width, float scale, bool onButton) {
    const float s = scale;
    TextBlock block;
    std::vector<Piece>& pieces = block.pieces;
    for (const engine::RichText::Run& run : engine::RichText::Runs(text.text)) {
        const FontStyle font = run.bold ? (run.italic ? FontStyle::BoldItalic : FontStyle::Bold)
                                        : (run.italic ? FontStyle::Italic : FontStyle::Regular);
        const float size = run.size > 0.0f ? run.size : static_cast<float>(text.fontSize);
        glm::vec4 color = text.color;
        // A colour tag replaces only the RGB; alpha stays the label's, so fading the label fades
        // its coloured words too.
        if (run.hasColor) color = glm::vec4(run.r / 255.0f, run.g / 255.0f, run.b / 255.0f, text.color.a);
        block.plain += run.text;
        size_t i = 0;
        while (i < run.text.size()) {
            const char ch = run.text[i];
            // Captions are bold whatever the markup says, and the width below is measured with
            // that same font.
            Piece p{"", onButton ? FontStyle::Bold : font, size, color};
            if (ch == '\n') {
                p.lineBreak = true;
                ++i;
            } else if (ch == ' ') {
                size_t j = run.text.find_first_not_of(' ', i);
                if (j == std::string::npos) j = run.text.size();
                p.text = run.text.substr(i, j - i);
                p.space = true;
                i = j;
            } else {
                // A word ends at its run's end as well, so one whose style changes midway becomes
                // two pieces, and a line may wrap between them.
                size_t j = run.text.find_first_of(" \n", i);
                if (j == std::string::npos) j = run.text.size();
                p.text = run.text.substr(i, j - i);
                i = j;
            }
            // Measured at the real window size and divided back, so wrapping follows the glyphs as
            // drawn rather than an ideal width.
            if (!p.text.empty()) p.width = text_.Width(p.font, size * s, p.text) / s;
            pieces.push_back(std::move(p));
        }
    }

    // Words wrap at the rectangle's width, as a label with horizontal wrapping does.
    std::vector<Line>& lines = block.lines;
    lines.emplace_back();
    for (size_t index = 0; index < pieces.size(); ++index) {
        const Piece& p = pieces[index];
        Line* line = &lines.back();
        line->height = std::max(line->height, p.size * kLineSpacing);
        if (p.lineBreak) {
            lines.push_back({});
            // The new line gets its height at once, so an empty line between two breaks still
            // takes up space.
            lines.back().height = p.size * kLineSpacing;
            continue;
        }
        // Half a pixel of slack absorbs rounding in the widths: 200.3 still fits in 200. A word
        // too wide for any line stays whole and sticks out.
        if (!p.space && !line->pieces.empty() && line->width + p.width > width + 0.5f) {
            // Spaces before the wrap are taken off the old line, or they would push centred and
            // right-aligned text to the left.
            while (!line->pieces.empty() && pieces[line->pieces.back()].space) {
                line->width -= pieces[line->pieces.back()].width;
                line->pieces.pop_back();
            }
            lines.push_back({});
            // Adding a line may move the vector's storage, so the pointer has to be fetched again.
            line = &lines.back();
            line->height = p.size * kLineSpacing;
        }
        // This applies after explicit breaks too; only the very first line keeps its leading
        // spaces.
        if (p.space && line->pieces.empty() && lines.size() > 1) continue;  // no space at the start of a wrapped line
        line->pieces.push_back(index);
        line->width += p.width;
    }
    return block;
}

void UiRenderer::DrawText(const engine::Text& text, const engine::UiRect& rect, const ScreenMapping& mapping,
                          ImDrawList* list, float sink, bool onButton) {
    if (text.text.empty() || text.color.a <= 0.0f) return;
    const float s = mapping.scale;
    const TextBlock block = LayOutText(text, rect.size.x, s, onButton);
    // Records the text without its markup, and only for labels that get past the check above.
    drawnTexts_.push_back(block.plain);
    const std::vector<Line>& lines = block.lines;

    using A = engine::TextAnchor;
    const A a = text.alignment;
    const int column = (a == A::UpperLeft || a == A::MiddleLeft || a == A::LowerLeft)         ? 0
                       : (a == A::UpperCenter || a == A::MiddleCenter || a == A::LowerCenter) ? 1
                                                                                              : 2;
    const int row = (a == A::UpperLeft || a == A::UpperCenter || a == A::UpperRight)      ? 0
                    : (a == A::MiddleLeft || a == A::MiddleCenter || a == A::MiddleRight) ? 1
                                                                                          : 2;
    const float total = block.height();
    float y = rect.max().y;  // top of the first line, in game pixels (y up)
    // With a rectangle 100 high and text 40 high, middle starts 30 down and lower starts 60 down.
    // Text taller than its rectangle makes the difference negative, so middle spills equally at
    // both ends.
    if (row == 1) y -= (rect.size.y - total) * 0.5f;
    if (row == 2) y -= rect.size.y - total;
    for (const Line& l : lines) {
        float x = rect.min.x;
        if (column == 1) x += (rect.size.x - l.width) * 0.5f;
        if (column == 2) x += rect.size.x - l.width;
        // Pieces of one line share a baseline, placed for the line's largest text.
        float largest = 0.0f;
        for (size_t index : l.pieces) largest = std::max(largest, block.pieces[index].size);
        const TextPainter::LineMetrics big = text_.Metrics(FontStyle::Regular, largest * s);
        // Centres the largest font's ascender and descender in the line's height, then steps down
        // to the baseline. With height 23, ascender 19 and descender 5, it lies 18.5 below the
        // line's top. The sink is added because window y runs down.
        const float baseline =
            mapping.ToWindow({x, y}).y + (l.height * s - big.ascender - big.descender) * 0.5f + big.ascender + sink * s;
        for (size_t index : l.pieces) {
            const Piece* p = &block.pieces[index];
            if (!p->space) {
                const float px = p->size * s;
                // Draw expects the top of the piece, so its own ascender is taken off the shared
                // baseline; small and large words then stand on the same line.
                const glm::vec2 at(mapping.ToWindow({x, y}).x, baseline - text_.Metrics(p->font, px).ascender);
                // Light text stands over the picture with an outline and a shadow; dark text sits on a panel.
                TextEffect effect;
                if (onButton)
                    effect = TextEffect{std::max(1.0f, px * 0.06f), 0x90000000u, {0.0f, px * 0.06f}, 0x50000000u};
                else if (Luminance(p->color) > 0.6f)
                    effect = TextEffect::OverScene(px);
                text_.Draw(list, p->font, px, at, Color(p->color), p->text, effect);
            }
            // Spaces are not drawn but still move x, as the widths used for the alignment assumed.
            x += p->width;
        }
        y -= l.height;
    }
}

}  // namespace app
