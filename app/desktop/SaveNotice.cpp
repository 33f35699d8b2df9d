/*
 * Draws a red panel with a fixed title and the wrapped reason below it, sized to fit the text and
 * scaled with the window's height.
 */
#include "app/desktop/SaveNotice.h"

#include "app/desktop/TextPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>

namespace app {

void DrawSaveNotice(const std::string& reason, TextPainter& text, ImDrawList* list) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // A window 960 high gives 1, one 720 high 0.75; from 480 downwards the scale stays at 0.5.
    const float scale = std::max(display.y / 960.0f, 0.5f);
    const float margin = 12.0f * scale;
    const float width = display.x - 2.0f * margin;
    const char* title = "Progress will not be saved";
    // The title says what the reason's first words say.
    std::string detail = reason;
    // "progress cannot be saved: disk full" becomes "disk full", then "Disk full" below. The + 2
    // skips the colon and the space.
    if (const size_t colon = detail.find(": ");
        detail.starts_with("progress cannot be saved") && colon != std::string::npos)
        detail = detail.substr(colon + 2);
    if (!detail.empty()) detail[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(detail[0])));
    const float titleSize = 26.0f * scale;
    const float textSize = 16.0f * scale;
    // Measured with the same font, size and width that DrawWrapped gets below, or the text would
    // outgrow the panel.
    const float reasonHeight = text.WrappedHeight(FontStyle::Regular, textSize, width - 2.0f * margin, detail);
    const ImVec2 topLeft(margin, margin);
    // Three margins: above the title, between title and reason, and below the reason.
    const ImVec2 bottomRight(margin + width, margin + titleSize + reasonHeight + 3.0f * margin);
    list->AddRectFilled(topLeft, bottomRight, IM_COL32(150, 24, 24, 235), 10.0f * scale);
    list->AddRect(topLeft, bottomRight, IM_COL32(255, 255, 255, 200), 10.0f * scale, 0, 2.0f * scale);
    text.Draw(list, FontStyle::Bold, titleSize, {topLeft.x + margin, topLeft.y + margin}, IM_COL32_WHITE, title);
    text.DrawWrapped(list, FontStyle::Regular, textSize, {topLeft.x + margin, topLeft.y + 2.0f * margin + titleSize},
                     width - 2.0f * margin, IM_COL32(255, 230, 230, 255), detail);
}

}  // namespace app
