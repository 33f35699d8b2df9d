#include "app/desktop/AdOverlays.h"

#include "services/sandbox/SandboxServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <imgui.h>
#include <string>

namespace app {

namespace {

constexpr ImGuiWindowFlags kOverlay = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                      ImGuiWindowFlags_NoNav;

void CenteredText(ImDrawList* list, ImFont* font, float size, ImVec2 centre, ImU32 color, const char* text) {
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
    list->AddText(font, size, ImVec2(std::round(centre.x - extent.x * 0.5f), std::round(centre.y - extent.y * 0.5f)), color,
                  text);
}

}  // namespace

bool AdOverlays::FullScreenShowing(services::SandboxServices& sandbox) {
    return sandbox.adMediation().showing().has_value() || sandbox.mobileAds().appOpenShowing().has_value();
}

void AdOverlays::DrawBanner(services::SandboxServices& sandbox, const ScreenMapping& mapping, const UiRenderer& fonts) {
    auto& mediation = sandbox.adMediation();
    if (!mediation.bannerVisible()) return;
    // Banner sizes are device-independent pixels of a screen `screenWidth` wide.
    const services::BannerSize& size = mediation.bannerSize();
    const float dp = mapping.window.x / std::max(1.0f, mediation.script().screenWidth);
    const float height = std::max(1.0f, size.height) * dp;
    const float width = size.adaptive ? mapping.window.x : std::min(mapping.window.x, std::max(1.0f, size.width) * dp);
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
        list->AddRectFilled(ImVec2(at.x + 4, at.y + 4), ImVec2(at.x + height - 4, max.y - 4), IM_COL32(66, 133, 244, 255), 6.0f);
        char label[96];
        std::snprintf(label, sizeof label, "Test Ad  %s %.0fx%.0f", size.adaptive ? "adaptive banner" : "banner",
                      size.width, size.height);
        CenteredText(list, fonts.regular(), std::min(height * 0.42f, 20.0f * mapping.scale),
                     ImVec2(at.x + (width + height) * 0.5f, at.y + height * 0.5f), IM_COL32(60, 60, 60, 255), label);
        list->AddRect(at, max, IM_COL32(200, 200, 200, 255));
    }
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
}

void AdOverlays::Draw(services::SandboxServices& sandbox, double realTime, const ScreenMapping& mapping,
                      const UiRenderer& fonts) {
    DrawBanner(sandbox, mapping, fonts);

    const auto& showing = sandbox.adMediation().showing();
    const auto& appOpen = sandbox.mobileAds().appOpenShowing();
    if (!showing && !appOpen) return;
    const char* title = "App open";
    ImU32 accent = IM_COL32(52, 168, 83, 255);
    double openedAt = 0.0, viewSeconds = 0.0;
    bool rewarded = false;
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
    const double left = std::max(0.0, viewSeconds - (realTime - openedAt));
    const float s = mapping.scale;

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(mapping.window.x, mapping.window.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(18, 18, 22, 250));
    if (ImGui::Begin("##fullscreen-ad", nullptr, kOverlay)) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 centre(mapping.window.x * 0.5f, mapping.window.y * 0.5f);
        const float w = mapping.window.x * 0.8f, h = mapping.window.y * 0.45f;
        list->AddRectFilled(ImVec2(centre.x - w * 0.5f, centre.y - h * 0.6f), ImVec2(centre.x + w * 0.5f, centre.y + h * 0.4f),
                            accent, 18.0f * s);
        CenteredText(list, fonts.bold(), 40.0f * s, ImVec2(centre.x, centre.y - h * 0.25f), IM_COL32(255, 255, 255, 255),
                     "Test Advertisement");
        CenteredText(list, fonts.regular(), 30.0f * s, ImVec2(centre.x, centre.y - h * 0.08f), IM_COL32(255, 255, 255, 230),
                     title);
        char line[96];
        if (left > 0.0) {
            std::snprintf(line, sizeof line, rewarded ? "Reward in %d s" : "Closes in %d s", static_cast<int>(std::ceil(left)));
        } else {
            std::snprintf(line, sizeof line, "%s", rewarded ? "Reward earned" : "Closing");
        }
        CenteredText(list, fonts.regular(), 28.0f * s, ImVec2(centre.x, centre.y + h * 0.28f), IM_COL32(235, 235, 235, 255), line);
        if (rewarded && left > 0.0)
            CenteredText(list, fonts.regular(), 20.0f * s, ImVec2(centre.x, centre.y + h * 0.5f), IM_COL32(190, 190, 190, 255),
                         "Closing now gives no reward");

        // The close button, top right, as the networks place it.
        const ImVec2 size(110.0f * s, 48.0f * s);
        ImGui::SetCursorScreenPos(ImVec2(mapping.window.x - size.x - 16.0f * s, 16.0f * s));
        ImGui::PushFont(fonts.regular());
        ImGui::SetWindowFontScale(std::max(0.4f, 22.0f * s / fonts.regular()->FontSize));
        if (ImGui::Button("Close", size)) {
            if (showing)
                sandbox.adMediation().CloseByPlayer();
            else
                sandbox.mobileAds().DismissByPlayer();
        }
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
    }
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
}

}  // namespace app
