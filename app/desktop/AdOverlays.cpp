/*
 * Draws the sandbox's advertisements with ImGui, reading their state afresh on each call and
 * keeping none of its own. Draw puts up the banner first, then at most one full-screen
 * advertisement, whose remaining time it works out from the real time passed in. Nothing here ends
 * an advertisement when the countdown runs out; only a press on Close is reported back to the
 * sandbox. Sizes are taken from ScreenMapping's column width and scale.
 */
#include "app/desktop/AdOverlays.h"

#include "services/sandbox/SandboxServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <imgui.h>
#include <string>

namespace app {

namespace {

// NoFocusOnAppearing and NoNav leave the keyboard focus where it was when an advertisement pops
// up. NoSavedSettings keeps these windows out of ImGui's settings file, as their place is set on
// each draw.
constexpr ImGuiWindowFlags kOverlay = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                      ImGuiWindowFlags_NoNav;

// Unpacks an ImGui colour into floats from 0 to 1, the form UiPainter::Card is given: a channel of
// 255 becomes 1.0.
glm::vec4 Rgba(ImU32 c) {
    const ImVec4 v = ImGui::ColorConvertU32ToFloat4(c);
    return {v.x, v.y, v.z, v.w};
}

}  // namespace

bool AdOverlays::FullScreenShowing(services::SandboxServices& sandbox) {
    return sandbox.adMediation().showing().has_value() || sandbox.mobileAds().appOpenShowing().has_value();
}

void AdOverlays::DrawBanner(services::SandboxServices& sandbox, const ScreenMapping& mapping, UiPainter& ui) {
    auto& mediation = sandbox.adMediation();
    if (!mediation.bannerVisible()) return;
    const services::BannerSize& size = mediation.bannerSize();
    // Banner sizes are device-independent pixels of a screen `screenWidth` wide: the phone's column.
    const float column = mapping.columnWidth();
    // With a 540-pixel column and a `screenWidth` of 360, dp is 1.5, so a fixed 320x50 banner
    // covers 480x75 pixels. The lower limit of 1 keeps a zero width in the script from dividing by
    // zero.
    const float dp = column / std::max(1.0f, mediation.script().screenWidth);
    const float height = std::max(1.0f, size.height) * dp;
    // An adaptive banner fills the column whatever its own width says; a fixed one is cut to the
    // column if wider.
    const float width = size.adaptive ? column : std::min(column, std::max(1.0f, size.width) * dp);
    const bool top = mediation.bannerPosition() == services::BannerPosition::Top;
    const ImVec2 at((mapping.window.x - width) * 0.5f, top ? 0.0f : mapping.window.y - height);

    ImGui::SetNextWindowPos(at);
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(250, 250, 250, 255));
    if (ImGui::Begin("##banner", nullptr, kOverlay)) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 max(at.x + width, at.y + height);
        list->AddRectFilled(ImVec2(at.x + 4, at.y + 4), ImVec2(at.x + height - 4, max.y - 4),
                            IM_COL32(66, 133, 244, 255), 6.0f);
        char label[96];
        std::snprintf(label, sizeof label, "Test Ad  %s %.0fx%.0f", size.adaptive ? "adaptive banner" : "banner",
                      size.width, size.height);
        // The coloured square takes the first `height` pixels, so the label is centred in the
        // rest: for 480x75 that is 277.5 pixels from the left edge. The font size is capped so
        // that a tall banner does not get oversized text.
        ui.text().DrawCentred(list, FontStyle::Regular, std::min(height * 0.42f, 20.0f * mapping.scale),
                              {at.x + (width + height) * 0.5f, at.y + height * 0.5f}, IM_COL32(60, 60, 60, 255), label);
        list->AddRect(at, max, IM_COL32(200, 200, 200, 255));
    }
    ImGui::End();
    ImGui::PopStyleColor();
    // The pop counts must match the pushes above, and End is called whatever Begin returned; ImGui
    // requires both.
    ImGui::PopStyleVar(3);
}

void AdOverlays::Draw(services::SandboxServices& sandbox, double realTime, const ScreenMapping& mapping,
                      UiPainter& ui) {
    DrawBanner(sandbox, mapping, ui);

    const auto& showing = sandbox.adMediation().showing();
    const auto& appOpen = sandbox.mobileAds().appOpenShowing();
    if (!showing && !appOpen) return;
    const char* title = "App open";
    ImU32 accent = IM_COL32(52, 168, 83, 255);
    double openedAt = 0.0, viewSeconds = 0.0;
    bool rewarded = false;
    // If both kinds are up at once, the mediation's advertisement is the one drawn, and Close
    // below picks its target by the same test.
    if (showing) {
        rewarded = showing->kind == services::SandboxAdMediation::FullScreenKind::Rewarded;
        title = rewarded ? "Rewarded video" : "Interstitial";
        accent = rewarded ? IM_COL32(251, 188, 5, 255) : IM_COL32(66, 133, 244, 255);
        openedAt = showing->openedAt;
        viewSeconds = showing->viewSeconds;
    } else {
        openedAt = appOpen->presentedAt;
        viewSeconds = appOpen->viewSeconds;
    }
    // Opened at 100.0 with 5 view seconds, an advertisement has 2.8 left at 102.2; past the end
    // this stays at zero.
    const double left = std::max(0.0, viewSeconds - (realTime - openedAt));
    const float s = mapping.scale;

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(mapping.window.x, mapping.window.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(18, 18, 22, 250));
    if (ImGui::Begin("##fullscreen-ad", nullptr, kOverlay)) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        TextPainter& text = ui.text();
        const glm::vec2 centre(mapping.window.x * 0.5f, mapping.window.y * 0.5f);
        const float w = mapping.columnWidth() * 0.84f, h = 520.0f * s;
        // The card sits a little above the middle, with 55% of its height over the centre.
        const UiPainter::Box card{{centre.x - w * 0.5f, centre.y - h * 0.55f},
                                  {centre.x + w * 0.5f, centre.y + h * 0.45f}};
        ui.Card(list, card, Rgba(accent), 28.0f * s, s);
        // The advertiser's "product": a big play mark in a disc.
        const glm::vec2 disc(centre.x, card.min.y + 150.0f * s);
        list->AddCircleFilled(ImVec2(disc.x, disc.y), 82.0f * s, IM_COL32(255, 255, 255, 60), 48);
        ui.IconShape(list, UiPainter::Icon::Play, disc, 90.0f * s, IM_COL32(255, 255, 255, 235));
        text.DrawCentred(list, FontStyle::Bold, 36.0f * s, {centre.x, card.min.y + 290.0f * s},
                         IM_COL32(255, 255, 255, 255), "Test Advertisement", TextEffect::OverScene(36.0f * s));
        text.DrawCentred(list, FontStyle::Regular, 28.0f * s, {centre.x, card.min.y + 342.0f * s},
                         IM_COL32(255, 255, 255, 230), title);
        char line[96];
        // Rounding up shows 2.8 as 3 and keeps "1 s" on screen until nothing is left, so "0 s"
        // never appears.
        if (left > 0.0) {
            std::snprintf(line, sizeof line, rewarded ? "Reward in %d s" : "Closes in %d s",
                          static_cast<int>(std::ceil(left)));
        } else {
            std::snprintf(line, sizeof line, "%s", rewarded ? "Reward earned" : "Closing");
        }
        // The countdown as a bar that empties.
        const float share = viewSeconds > 0.0 ? static_cast<float>(left / viewSeconds) : 0.0f;
        // A `viewSeconds` of zero gives an empty bar instead of a division by zero.
        ui.ProgressBar(
            list, {{card.min.x + 40.0f * s, card.max.y - 110.0f * s}, {card.max.x - 40.0f * s, card.max.y - 86.0f * s}},
            share, {1.0f, 1.0f, 1.0f, 0.95f}, s);
        text.DrawCentred(list, FontStyle::Bold, 28.0f * s, {centre.x, card.max.y - 50.0f * s},
                         IM_COL32(255, 255, 255, 255), line);
        if (rewarded && left > 0.0)
            text.DrawCentred(list, FontStyle::Regular, 22.0f * s, {centre.x, card.max.y + 40.0f * s},
                             IM_COL32(200, 200, 200, 255), "Closing now gives no reward");

        // The close button, top right, as the networks place it.
        const glm::vec2 size(140.0f * s, 64.0f * s);
        // Measured from the column's right edge, not the window's, so the button stays on the
        // phone's column in a wide window.
        const glm::vec2 at(mapping.columnLeft() + mapping.columnWidth() - size.x - 20.0f * s, 20.0f * s);
        if (ui.ImmediateButton("##close-ad", {at, at + size}, {0.35f, 0.36f, 0.42f, 1.0f}, "Close", 24.0f * s, s,
                               UiPainter::Icon::Close)) {
            if (showing)
                sandbox.adMediation().CloseByPlayer();
            else
                sandbox.mobileAds().DismissByPlayer();
        }
    }
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
}

}  // namespace app
