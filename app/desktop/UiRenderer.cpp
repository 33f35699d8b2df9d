#include "app/desktop/UiRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/RichText.h"
#include "engine/ui/Button.h"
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

constexpr float kBakedSize = 48.0f;  // glyphs are baked once at this size and scaled to each label's
constexpr float kLineSpacing = 1.15f;
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

ImU32 Color(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

bool ContainsNoCase(const std::string& text, const char* word) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

// One word, space or line break of a label, with the style it is drawn in.
struct Piece {
    std::string text;
    ImFont* font;
    float size;  // game pixels
    glm::vec4 color;
    float width = 0.0f;
    bool space = false;
    bool lineBreak = false;
};

struct Line {
    std::vector<const Piece*> pieces;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace

ScreenMapping ScreenMapping::ForWindow(glm::vec2 windowSize) {
    ScreenMapping m;
    m.window = glm::max(windowSize, glm::vec2(1.0f));
    m.scale = m.window.y / kScreenHeight;
    return m;
}

glm::vec2 ScreenMapping::screen() const { return glm::round(window / scale); }

glm::vec2 ScreenMapping::ToScreen(glm::vec2 p) const { return {p.x / scale, (window.y - p.y) / scale}; }

glm::vec2 ScreenMapping::ToWindow(glm::vec2 p) const { return {p.x * scale, window.y - p.y * scale}; }

void UiRenderer::LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    auto load = [&](const char* file) -> ImFont* {
        const std::string path = std::string(kFontFolder) + file;
        if (!std::filesystem::exists(path)) return nullptr;
        return io.Fonts->AddFontFromFileTTF(path.c_str(), kBakedSize);
    };
    // The debug overlay keeps ImGui's own small font, which must come first to be the default.
    io.Fonts->AddFontDefault();
    regular_ = load("DejaVuSans.ttf");
    bold_ = load("DejaVuSans-Bold.ttf");
    italic_ = load("DejaVuSans-Oblique.ttf");
    boldItalic_ = load("DejaVuSans-BoldOblique.ttf");
    if (!regular_) {
        engine::Log::Warning(std::string("Desktop: no DejaVu fonts in ") + kFontFolder +
                             " (package fonts-dejavu-core); the UI uses ImGui's built-in font");
        regular_ = io.Fonts->Fonts[0];
    }
    if (!bold_) bold_ = regular_;
    if (!italic_) italic_ = regular_;
    if (!boldItalic_) boldItalic_ = bold_;
}

void UiRenderer::Draw(const engine::World& world, const ScreenMapping& mapping, ImDrawList* list,
                      const engine::Button* pressed, const engine::Button* hovered) const {
    const engine::UiSystem* ui = world.FindSystem<engine::UiSystem>();
    if (!ui) return;
    for (const engine::UiSystem::Element& e : ui->Layout(mapping.screen())) {
        const engine::GameObject& o = *e.object;
        const auto* image = o.GetComponent<engine::Image>();
        const auto* button = o.GetComponent<engine::Button>();
        if (image && image->enabled()) {
            // The button's own graphic shows its state, as a colour-tint transition does.
            float tint = 1.0f, alpha = 1.0f;
            if (button && button->isActiveAndEnabled()) {
                if (!button->interactable) {
                    tint = 0.78f;
                    alpha = 0.5f;
                } else if (button == pressed) {
                    tint = 0.78f;
                } else if (button == hovered) {
                    tint = 0.94f;
                }
            }
            DrawImage(*image, e.rect, mapping, list, tint, alpha);
        }
        if (const auto* text = o.GetComponent<engine::Text>(); text && text->enabled()) DrawText(*text, e.rect, mapping, list);
    }
}

void UiRenderer::DrawImage(const engine::Image& image, const engine::UiRect& rect, const ScreenMapping& mapping,
                           ImDrawList* list, float tint, float alpha) const {
    glm::vec4 color = image.color * glm::vec4(tint, tint, tint, alpha);
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f || color.a <= 0.0f) return;
    const glm::vec2 topLeft = mapping.ToWindow({rect.min.x, rect.max().y});
    const glm::vec2 bottomRight = mapping.ToWindow({rect.min.x + rect.size.x * fill, rect.min.y});
    if (image.sprite.empty()) {
        list->AddRectFilled(ImVec2(topLeft.x, topLeft.y), ImVec2(bottomRight.x, bottomRight.y), Color(color));
        return;
    }
    if (ContainsNoCase(image.sprite, "star")) {
        // Rating stars: a lit sprite is gold, an unlit one a grey outline.
        const bool lit = ContainsNoCase(image.sprite, "active") && !ContainsNoCase(image.sprite, "passive");
        const glm::vec2 c = (topLeft + bottomRight) * 0.5f;
        const float outer = std::min(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y) * 0.5f;
        ImVec2 points[10];
        for (int i = 0; i < 10; ++i) {
            const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
            const float r = i % 2 == 0 ? outer : outer * 0.45f;
            points[i] = ImVec2(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
        }
        if (lit) {
            const ImU32 gold = Color(color * glm::vec4(1.0f, 0.78f, 0.15f, 1.0f));
            // A convex fill per point of the star, around the centre.
            for (int i = 0; i < 10; ++i)
                list->AddTriangleFilled(ImVec2(c.x, c.y), points[i], points[(i + 1) % 10], gold);
        } else {
            list->AddPolyline(points, 10, Color(color * glm::vec4(0.62f, 0.62f, 0.62f, 1.0f)), ImDrawFlags_Closed,
                              std::max(2.0f, outer * 0.08f));
        }
        return;
    }
    // Any other picture stands for the rounded box of a UI sprite.
    const float rounding = std::min(12.0f * mapping.scale, std::min(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y) * 0.3f);
    list->AddRectFilled(ImVec2(topLeft.x, topLeft.y), ImVec2(bottomRight.x, bottomRight.y), Color(color), rounding);
}

void UiRenderer::DrawText(const engine::Text& text, const engine::UiRect& rect, const ScreenMapping& mapping,
                          ImDrawList* list) const {
    if (text.text.empty() || text.color.a <= 0.0f) return;
    std::vector<Piece> pieces;
    for (const engine::RichText::Run& run : engine::RichText::Runs(text.text)) {
        ImFont* font = run.bold ? (run.italic ? boldItalic_ : bold_) : (run.italic ? italic_ : regular_);
        const float size = run.size > 0.0f ? run.size : static_cast<float>(text.fontSize);
        glm::vec4 color = text.color;
        if (run.hasColor) color = glm::vec4(run.r / 255.0f, run.g / 255.0f, run.b / 255.0f, text.color.a);
        size_t i = 0;
        while (i < run.text.size()) {
            const char ch = run.text[i];
            Piece p{"", font, size, color};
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
                size_t j = run.text.find_first_of(" \n", i);
                if (j == std::string::npos) j = run.text.size();
                p.text = run.text.substr(i, j - i);
                i = j;
            }
            if (!p.text.empty()) p.width = font->CalcTextSizeA(size, 1e9f, 0.0f, p.text.c_str()).x;
            pieces.push_back(std::move(p));
        }
    }

    // Words wrap at the rectangle's width, as a label with horizontal wrapping does.
    std::vector<Line> lines(1);
    for (const Piece& p : pieces) {
        Line* line = &lines.back();
        line->height = std::max(line->height, p.size * kLineSpacing);
        if (p.lineBreak) {
            lines.push_back({});
            lines.back().height = p.size * kLineSpacing;
            continue;
        }
        if (!p.space && !line->pieces.empty() && line->width + p.width > rect.size.x + 0.5f) {
            while (!line->pieces.empty() && line->pieces.back()->space) {
                line->width -= line->pieces.back()->width;
                line->pieces.pop_back();
            }
            lines.push_back({});
            line = &lines.back();
            line->height = p.size * kLineSpacing;
        }
        if (p.space && line->pieces.empty() && lines.size() > 1) continue;  // no space at the start of a wrapped line
        line->pieces.push_back(&p);
        line->width += p.width;
    }

    using A = engine::TextAnchor;
    const A a = text.alignment;
    const int column = (a == A::UpperLeft || a == A::MiddleLeft || a == A::LowerLeft) ? 0
                       : (a == A::UpperCenter || a == A::MiddleCenter || a == A::LowerCenter) ? 1
                                                                                                : 2;
    const int row = (a == A::UpperLeft || a == A::UpperCenter || a == A::UpperRight) ? 0
                    : (a == A::MiddleLeft || a == A::MiddleCenter || a == A::MiddleRight) ? 1
                                                                                            : 2;
    float total = 0.0f;
    for (const Line& l : lines) total += l.height;
    float y = rect.max().y;  // top of the first line, in game pixels (y up)
    if (row == 1) y -= (rect.size.y - total) * 0.5f;
    if (row == 2) y -= rect.size.y - total;
    for (const Line& l : lines) {
        float x = rect.min.x;
        if (column == 1) x += (rect.size.x - l.width) * 0.5f;
        if (column == 2) x += rect.size.x - l.width;
        for (const Piece* p : l.pieces) {
            if (!p->space) {
                // Pieces of one line share a baseline at the bottom of the line's box.
                const float top = y - (l.height - p->size * kLineSpacing) - p->size * (kLineSpacing - 1.0f) * 0.5f;
                const glm::vec2 at = mapping.ToWindow({x, top});
                list->AddText(p->font, p->size * mapping.scale, ImVec2(std::round(at.x), std::round(at.y)),
                              Color(p->color), p->text.c_str());
            }
            x += p->width;
        }
        y -= l.height;
    }
}

}  // namespace app
