/*
 * Draws the consent form and the review card as full-window ImGui windows and passes the user's
 * clicks to the sandbox services. Whether a screen shows is the services' state, read anew on each
 * call; this class keeps only the chosen stars and the time the card appeared. Draw runs Observe
 * first, so the card's slide has its starting time. Both screens are built between BeginScreen and
 * EndScreen, mixing shapes put straight on the draw list with ImGui items that take the clicks.
 */
#include "app/desktop/KitScreens.h"

#include "app/desktop/UiRenderer.h"
#include "services/sandbox/SandboxServices.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>

namespace app {

namespace {

constexpr ImGuiWindowFlags kScreen =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;

// A full-window ImGui window with a dimmed backdrop; its draw list, or null.
ImDrawList* BeginScreen(const char* id, const ScreenMapping& mapping, float dim) {
    // Pushes two style variables and a colour that stay pushed on return, so EndScreen must follow
    // even when the answer is null. ImGui also wants End after Begin whatever Begin returned.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(mapping.window.x, mapping.window.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(8, 10, 20, static_cast<int>(255 * dim)));
    const bool open = ImGui::Begin(id, nullptr, kScreen);
    return open ? ImGui::GetWindowDrawList() : nullptr;
}

void EndScreen() {
    ImGui::End();
    ImGui::PopStyleColor();
    // The count matches the two PushStyleVar calls in BeginScreen; change them together.
    ImGui::PopStyleVar(2);
}

constexpr const char* kConsentText =
    "We and our partners use data from this device, such as identifiers and how you play, to show "
    "ads that suit you, to measure them and to improve the game.\n\n"
    "You can change your choice at any time in the game's settings. The game works the same "
    "whatever you choose.";

}  // namespace

bool KitScreens::Showing(services::SandboxServices& sandbox) {
    return sandbox.consent().formShowing() || sandbox.review().cardShowing();
}

void KitScreens::Observe(services::SandboxServices& sandbox, double realTime) {
    // A negative cardSince_ means no card is up. The first call that sees one notes the time and
    // clears the stars left from an earlier card; later calls change nothing, so calling this and
    // then Draw in one frame does no harm. It relies on realTime not being negative.
    if (!sandbox.review().cardShowing()) {
        cardSince_ = -1.0;
    } else if (cardSince_ < 0.0) {
        cardSince_ = realTime;
        stars_ = 0;
    }
}

void KitScreens::Draw(services::SandboxServices& sandbox, const ScreenMapping& mapping, UiPainter& ui,
                      double realTime) {
    Observe(sandbox, realTime);
    if (sandbox.consent().formShowing()) DrawConsentForm(sandbox, mapping, ui);
    if (sandbox.review().cardShowing()) DrawReviewCard(sandbox, mapping, ui, realTime);
}

void KitScreens::DrawConsentForm(services::SandboxServices& sandbox, const ScreenMapping& mapping, UiPainter& ui) {
    ImDrawList* list = BeginScreen("##consent-form", mapping, 0.72f);
    if (list) {
        // Lengths in the layout are design units times this scale, so the card keeps its
        // proportions.
        const float s = mapping.scale;
        TextPainter& text = ui.text();
        const float margin = 34.0f * s, left = mapping.columnLeft(), right = left + mapping.columnWidth();
        // Only the margins are fixed: the card grows with the window, 150 units short of it at top
        // and bottom.
        const UiPainter::Box card{{left + margin, 150.0f * s}, {right - margin, mapping.window.y - 150.0f * s}};
        ui.Card(list, card, {1.0f, 1.0f, 1.0f, 1.0f}, 26.0f * s, s);
        // 32 units of padding on each side, hence 64 off the width.
        const float inner = card.min.x + 32.0f * s, width = card.size().x - 64.0f * s;
        // A shield over the title.
        const glm::vec2 badge(card.centre().x, card.min.y + 80.0f * s);
        list->AddCircleFilled(ImVec2(badge.x, badge.y), 44.0f * s, IM_COL32(227, 238, 255, 255), 40);
        ui.IconShape(list, UiPainter::Icon::Check, badge, 46.0f * s, IM_COL32(40, 110, 230, 255));
        text.DrawCentred(list, FontStyle::Bold, 34.0f * s, {card.centre().x, card.min.y + 165.0f * s},
                         IM_COL32(30, 34, 48, 255), "Your privacy");
        text.DrawCentred(list, FontStyle::Regular, 20.0f * s, {card.centre().x, card.min.y + 205.0f * s},
                         IM_COL32(110, 116, 130, 255), "Skyworm asks for your consent");
        text.DrawWrapped(list, FontStyle::Regular, 22.0f * s, {inner, card.min.y + 250.0f * s}, width,
                         IM_COL32(60, 64, 78, 255), kConsentText);
        const glm::vec2 size(width, 78.0f * s);
        // Measured up from the card's bottom edge, so the button stays there whatever the window's
        // height.
        const glm::vec2 at(inner, card.max.y - size.y - 36.0f * s);
        if (ui.ImmediateButton("##consent-continue", {at, at + size}, {0.16f, 0.47f, 0.93f, 1.0f}, "CONTINUE",
                               28.0f * s, s))
            sandbox.consent().DismissFormByUser();
        // The form can be closed from its corner too, as the platform's can.
        const glm::vec2 x(card.max.x - 62.0f * s, card.min.y + 18.0f * s);
        // The invisible button takes the click and the icon drawn over it gives the look. Both
        // this and CONTINUE make the same call, so the service is not told which was used.
        ImGui::SetCursorScreenPos(ImVec2(x.x, x.y));
        if (ImGui::InvisibleButton("##consent-close", ImVec2(44.0f * s, 44.0f * s)))
            sandbox.consent().DismissFormByUser();
        // IsItemHovered speaks of the last item submitted, so no other item may come between the
        // button and this line. The offset of 22 is half the button's 44, which centres the cross.
        ui.IconShape(list, UiPainter::Icon::Close, x + glm::vec2(22.0f * s), 26.0f * s,
                     ImGui::IsItemHovered() ? IM_COL32(40, 40, 50, 255) : IM_COL32(150, 150, 160, 255));
    }
    EndScreen();
}

void KitScreens::DrawReviewCard(services::SandboxServices& sandbox, const ScreenMapping& mapping, UiPainter& ui,
                                double realTime) {
    ImDrawList* list = BeginScreen("##review-card", mapping, 0.55f);
    if (list) {
        const float s = mapping.scale;
        // Everything below hangs from top, so the drawing and the click areas slide together.
        TextPainter& text = ui.text();
        // The store's card slides up from the bottom.
        const float rise = std::clamp(static_cast<float>(realTime - cardSince_) / 0.25f, 0.0f, 1.0f);
        const float height = 430.0f * s;
        // Eases out over a quarter of a second: halfway, rise is 0.5 and 1 - 0.5 cubed shows 0.875
        // of the height, about 376 of 430 units. At 1 the card rests on the window's bottom edge.
        const float top = mapping.window.y - height * (1.0f - std::pow(1.0f - rise, 3.0f));
        const float left = mapping.columnLeft(), width = mapping.columnWidth();
        // Runs 30 units below the window, the same as the corner radius, so the rounded bottom
        // corners stay out of sight.
        const UiPainter::Box card{{left, top}, {left + width, mapping.window.y + 30.0f * s}};
        ui.Card(list, card, {0.98f, 0.98f, 1.0f, 1.0f}, 30.0f * s, s);
        const float cx = card.centre().x;
        list->AddRectFilled(ImVec2(cx - 30 * s, top + 12 * s), ImVec2(cx + 30 * s, top + 18 * s),
                            IM_COL32(200, 200, 210, 255), 3 * s);
        // The game's icon: the worm's green head.
        const glm::vec2 icon(cx, top + 78.0f * s);
        list->AddRectFilled(ImVec2(icon.x - 38 * s, icon.y - 38 * s), ImVec2(icon.x + 38 * s, icon.y + 38 * s),
                            IM_COL32(70, 170, 250, 255), 18 * s);
        list->AddCircleFilled(ImVec2(icon.x, icon.y + 4 * s), 24 * s, IM_COL32(80, 210, 90, 255), 32);
        list->AddCircleFilled(ImVec2(icon.x - 8 * s, icon.y - 2 * s), 5 * s, IM_COL32(255, 255, 255, 255), 12);
        list->AddCircleFilled(ImVec2(icon.x + 8 * s, icon.y - 2 * s), 5 * s, IM_COL32(255, 255, 255, 255), 12);
        text.DrawCentred(list, FontStyle::Bold, 30.0f * s, {cx, top + 150.0f * s}, IM_COL32(30, 34, 48, 255),
                         "Enjoying Skyworm?");
        text.DrawCentred(list, FontStyle::Regular, 20.0f * s, {cx, top + 186.0f * s}, IM_COL32(110, 116, 130, 255),
                         "Tap a star to rate it in the store.");
        const float starSize = 60.0f * s, gap = 14.0f * s;
        // Five stars and four gaps make 5 * 60 + 4 * 14 = 356 units, so the row starts 178 left of
        // the centre.
        const float rowLeft = cx - (5 * starSize + 4 * gap) * 0.5f;
        for (int i = 0; i < 5; ++i) {
            const glm::vec2 c(rowLeft + starSize * 0.5f + static_cast<float>(i) * (starSize + gap), top + 250.0f * s);
            ImGui::SetCursorScreenPos(ImVec2(c.x - starSize * 0.5f, c.y - starSize * 0.5f));
            // The stars share one label, so the index is what gives each its own ImGui id.
            ImGui::PushID(i);
            if (ImGui::InvisibleButton("##star", ImVec2(starSize, starSize))) stars_ = i + 1;
            // Before a choice only the star under the pointer lights up; afterwards the first
            // stars_ of them do, and hovering no longer matters.
            const bool lit = i < stars_ || (stars_ == 0 && ImGui::IsItemHovered());
            ImGui::PopID();
            ui.StarShape(list, c, starSize * 0.48f, lit ? IM_COL32(255, 196, 30, 255) : IM_COL32(214, 218, 228, 255),
                         true, 1.0f);
        }
        // Two equal buttons with 30 units at either side and between them: a column of 690 leaves
        // 300 for each.
        const float bw = (width - 3 * 30.0f * s) * 0.5f;
        const glm::vec2 size(bw, 72.0f * s);
        const float y = top + 310.0f * s, x1 = left + 30.0f * s;
        if (ui.ImmediateButton("##review-later", {{x1, y}, {x1 + bw, y + size.y}},
                               {0.62f, 0.65f, 0.72f, 1.0f}, "NOT NOW", 24.0f * s, s))
            sandbox.review().AnswerByUser();
        const float x2 = x1 + 30.0f * s + bw;
        // A paler green until a star is chosen, to show that SUBMIT does nothing yet.
        const glm::vec4 submit = stars_ > 0 ? glm::vec4(0.16f, 0.62f, 0.32f, 1.0f) : glm::vec4(0.5f, 0.7f, 0.55f, 1.0f);
        // The button comes first in the condition because the call also draws it: with the star
        // test in front, it would be missing until a star was picked. Both buttons give the
        // service the same answer, and the star count stays here.
        if (ui.ImmediateButton("##review-submit", {{x2, y}, {x2 + bw, y + size.y}}, submit, "SUBMIT", 24.0f * s, s) &&
            stars_ > 0)
            sandbox.review().AnswerByUser();
    }
    // Outside the if, to balance BeginScreen when it returned null.
    EndScreen();
}

}  // namespace app
