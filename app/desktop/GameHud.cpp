/*
 * Reads a level's state from the world and draws the window's additions to it in two passes, one
 * behind the game's canvas and one over it. Draw calls Observe first, which refreshes the shared
 * fields at most once per world frame, so both passes work from the same values. The pass behind
 * draws the progress bar or a panel's card and records the box it covers; the pass over it adds
 * the hint or the panel's details. While there is no level, only the start-up bar and spinner can
 * appear.
 */
#include "app/desktop/GameHud.h"

#include "app/GameSetup.h"
#include "app/desktop/UiRenderer.h"
#include "engine/core/Preferences.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/player/Player.h"
#include "game/triggers/EndLevel.h"
#include "game/triggers/EndLevelMultiplier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <imgui.h>

namespace app {

namespace {

// This comes to 364.8 design units, which the drawing code multiplies by the mapping's scale.
constexpr float kPanelTitleY = 960.0f * (1.0f - 0.62f);  // where the game puts its panel titles, from the top
constexpr float kPopSeconds = 0.35f;                     // a panel's card swells into place over this long
constexpr float kPopShrink = 0.06f;                      // from this much smaller

bool Active(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

// Rises from 0 to 1 but overshoots on the way, peaking near 1.1 at about t = 0.58 before settling.
// The clamp holds it at 1 once the time is up.
float EaseOutBack(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float c = 1.7f;
    return 1.0f + (c + 1.0f) * std::pow(t - 1.0f, 3.0f) + c * std::pow(t - 1.0f, 2.0f);
}

}  // namespace

void GameHud::Observe(engine::World& world, double realTime) {
    // Draw runs for each layer and callers may use Observe directly, so repeat calls within one
    // world frame return here. The field starts at the largest value so that the first frame is
    // not mistaken for one already read.
    if (observedFrame_ == world.frameCount()) return;
    observedFrame_ = world.frameCount();
    game::GameManager* gm = game::GameManager::instance;
    const engine::GameObject* level = gm ? gm->currentLevel.get() : nullptr;
    // The pointer serves only to notice a change of level. What was measured on the last level is
    // dropped here, before the touch test below, so a touch on the level's first frame still
    // counts.
    if (level != level_) {
        level_ = level;
        endZoneZ_.reset();
        for (game::EndLevel* end : world.FindObjectsOfType<game::EndLevel>()) {
            const float z = end->transform().position().z;
            // The nearest edge wins: end zones at z 80 and 95 give 80.
            endZoneZ_ = endZoneZ_ ? std::min(*endZoneZ_, z) : z;
        }
        touched_ = false;
        progress_ = 0.0f;
        result_ = {};
        startZ_ = gm ? gm->spawnPosition.z : 0.0f;
    }
    // Once set, this stays set until the level changes, so the hint does not come back when the
    // finger lifts.
    if (const auto* input = world.FindSystem<engine::InputSystem>(); input && input->touch().pressed) touched_ = true;

    const bool win = gm && Active(gm->congratulationsText);
    // A win takes precedence when both texts are active, so at most one panel is open.
    const bool loss = gm && Active(gm->lostText) && !win;
    // The time is taken only when a panel appears, which needs the old flags; it must run before
    // they are overwritten below. Taking it on later frames would restart the panel's animation.
    if ((win && !win_) || (loss && !loss_)) panelSince_ = realTime;
    win_ = win;
    loss_ = loss;

    game::Player* player = game::Player::instance;
    game::RagdollController* body = player ? player->ragdollController.get() : nullptr;
    if (!win_) {
        // The panel keeps the numbers of the moment it opened.
        int segments = 0;
        if (body)
            for (const auto& entry : body->RagdollJoints) {
                if (!entry.Joint) break;
                ++segments;
            }
        // With 3 joints left and 4 strips triggered, the result is 7 segments and x4. With none
        // triggered the multiplier is held at 1.
        int strips = 0;
        for (game::EndLevelMultiplier* strip : world.FindObjectsOfType<game::EndLevelMultiplier>())
            if (strip->triggered()) ++strips;
        // Each strip the body crossed took one segment: what came home is what is left plus those.
        result_.segments = segments + strips;
        result_.multiplier = std::max(1, strips);
        if (body && body->MainJoint) {
            const float z = body->MainJoint->transform().position().z;
            // The end must lie beyond the start, which also rules out a division by zero. The old
            // progress is the lower bound, so the bar never moves back within a level: from 0 to
            // 80, reaching z 20 shows 0.25, and drifting back to 10 keeps it there.
            if (const std::optional<float> end = endZoneZ_; end && *end > startZ_)
                progress_ = std::clamp((z - startZ_) / (*end - startZ_), progress_, 1.0f);
        }
    } else {
        progress_ = 1.0f;
    }
    // A missing level number counts as level 1, so a fresh set of preferences gets the hint.
    hint_ = !touched_ && !win_ && !loss_ && level_ && world.prefs().GetInt("levelNo_UI", 1) == 1;
}

void GameHud::Draw(engine::World& world, const ScreenMapping& mapping, UiPainter& ui, ImDrawList* list, double realTime,
                   Layer layer) {
    Observe(world, realTime);
    // Cleared before the early return below, so a frame without a level or panel leaves no old box
    // behind.
    if (layer == Layer::BehindCanvas) panelDrawn_.reset();
    if (!level_) {
        // The play scene can also be without a level, and then nothing is drawn.
        if (layer == Layer::OverCanvas && world.activeSceneName() != GameSetup::Registered().playScene)
            DrawStartUp(mapping, ui, list, realTime);
        return;
    }
    if (layer == Layer::BehindCanvas)
        panelDrawn_ = DrawBehind(mapping, ui, list, realTime);
    else
        DrawFront(mapping, ui, list, realTime);
}

void GameHud::DrawStartUp(const ScreenMapping& mapping, UiPainter& ui, ImDrawList* list, double realTime) const {
    // The start-up's stages take a few seconds that nothing measures ahead: the bar eases towards
    // full as time passes and the levels' scene ends it; a spinner says the app is not stuck.
    const float s = mapping.scale, cx = mapping.window.x * 0.5f;
    const float t = static_cast<float>(realTime);
    // About 63% full after 2.5 seconds and 86% after 5, slowing as it nears the end.
    const float share = 1.0f - std::exp(-t / 2.5f);
    // The second limit keeps the bar inside a narrow window.
    const float half = std::min(170.0f * s, mapping.window.x * 0.34f);
    const float y = mapping.window.y * (1.0f - 0.45f) + 60.0f * s;
    ui.ProgressBar(list, {{cx - half, y}, {cx + half, y + 20.0f * s}}, share, {1.0f, 0.85f, 0.2f, 1.0f}, s);
    const glm::vec2 centre(cx, y + 80.0f * s);
    for (int i = 0; i < 8; ++i) {
        // The dots sit an eighth of a turn apart and go round in just over a second. Later dots
        // are further ahead and more opaque, so the faint ones trail behind.
        const float a = t * 6.0f + static_cast<float>(i) * 0.785f;
        const float fade = static_cast<float>(i + 1) / 8.0f;
        list->AddCircleFilled(ImVec2(centre.x + std::cos(a) * 22.0f * s, centre.y + std::sin(a) * 22.0f * s), 4.5f * s,
                              PackColor({1.0f, 1.0f, 1.0f, fade}), 12);
    }
}

// Draws either the progress bar or a panel, not both, and returns a box only for a panel. Within a
// panel the order matters, as later shapes cover earlier ones: dimming, card, then ribbon.
std::optional<UiPainter::Box> GameHud::DrawBehind(const ScreenMapping& mapping, UiPainter& ui, ImDrawList* list,
                                                  double realTime) const {
    const float s = mapping.scale, cx = mapping.window.x * 0.5f;
    const auto Y = [s](float designY) { return designY * s; };

    // The progress bar under the level's number, with a flag at the end zone.
    if (!win_ && !loss_) {
        const float half = std::min(190.0f * s, mapping.window.x * 0.36f);
        const UiPainter::Box bar{{cx - half, Y(110)}, {cx + half, Y(132)}};
        ui.ProgressBar(list, bar, progress_, {0.35f, 0.85f, 0.35f, 1.0f}, s);
        const glm::vec2 flag(bar.max.x + 18.0f * s, bar.centre().y);
        list->AddLine(ImVec2(flag.x - 6 * s, flag.y + 14 * s), ImVec2(flag.x - 6 * s, flag.y - 16 * s),
                      PackColor({1, 1, 1, 1}), 2.5f * s);
        // Three columns by two rows of 6-unit squares, coloured by whether the sum of the indices
        // is odd, make a chequered flag.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                list->AddRectFilled(ImVec2(flag.x - 5 * s + i * 6 * s, flag.y - 16 * s + j * 6 * s),
                                    ImVec2(flag.x + 1 * s + i * 6 * s, flag.y - 10 * s + j * 6 * s),
                                    PackColor((i + j) % 2 ? glm::vec4(0.1f, 0.1f, 0.1f, 1) : glm::vec4(1, 1, 1, 1)));
    }

    if (win_ || loss_) {
        const float t = static_cast<float>(realTime - panelSince_);
        // The game shows its title at full size on the panel's first frame, so the card and its
        // ribbon are there with it from that frame: the card only swells a little into place.
        const float grow = 1.0f - kPopShrink + kPopShrink * EaseOutBack(t / kPopSeconds);
        // The screen dims behind the panel.
        list->AddRectFilled(ImVec2(0, 0), ImVec2(mapping.window.x, mapping.window.y),
                            PackColor({0.02f, 0.03f, 0.08f, 0.45f * std::min(1.0f, t / kPopSeconds)}));
        // Design heights: the win card runs from 290 to 720, so its centre is 505 and its half
        // height 215.
        const float top = win_ ? 290.0f : 300.0f, bottom = win_ ? 720.0f : 600.0f;
        const glm::vec2 centre(cx, Y((top + bottom) * 0.5f));
        const glm::vec2 half(std::min(230.0f * s, mapping.window.x * 0.44f), Y((bottom - top) * 0.5f));
        const glm::vec4 color = win_ ? glm::vec4(0.18f, 0.22f, 0.42f, 0.96f) : glm::vec4(0.32f, 0.12f, 0.16f, 0.96f);
        // Scaling both corners about the centre lets the card swell evenly, from 94% of its size
        // to slightly over 100% and back.
        const UiPainter::Box card{centre - half * grow, centre + half * grow};
        ui.Card(list, card, color, 30.0f * s, s);
        // A ribbon behind the title: dark, so the game's gold and red titles stand out on it.
        const glm::vec4 ribbon = win_ ? glm::vec4(0.36f, 0.18f, 0.72f, 1.0f) : glm::vec4(0.14f, 0.05f, 0.09f, 1.0f);
        const float rw = half.x + 24.0f * s;  // the title keeps its size, and so does its ribbon
        list->AddRectFilled(ImVec2(cx - rw, Y(kPanelTitleY - 40)), ImVec2(cx + rw, Y(kPanelTitleY + 40)),
                            PackColor(ribbon), 14.0f * s);
        // A darker band over the ribbon's lowest 12 units gives it a shaded edge.
        list->AddRectFilled(ImVec2(cx - rw, Y(kPanelTitleY + 28)), ImVec2(cx + rw, Y(kPanelTitleY + 40)),
                            PackColor({ribbon.r * 0.7f, ribbon.g * 0.7f, ribbon.b * 0.7f, 1.0f}), 14.0f * s,
                            ImDrawFlags_RoundCornersBottom);
        // The box takes its width from the ribbon, which sticks out past the card, and its height
        // from the card, so it encloses both.
        return UiPainter::Box{{cx - rw, card.min.y}, {cx + rw, card.max.y}};
    }
    return std::nullopt;
}

void GameHud::DrawFront(const ScreenMapping& mapping, UiPainter& ui, ImDrawList* list, double realTime) const {
    const float s = mapping.scale, cx = mapping.window.x * 0.5f;
    const auto Y = [s](float designY) { return designY * s; };
    TextPainter& text = ui.text();
    // Meaningful only while a panel is open; the hint below uses the running clock instead.
    const float t = static_cast<float>(realTime - panelSince_);

    if (hint_) {
        // A finger that presses and drags up, over the body.
        const float phase = std::fmod(static_cast<float>(realTime), 1.6f) / 1.6f;
        // In each 1.6-second cycle the finger presses for 0.4 seconds, rises 90 units over the
        // next 0.8 and rests at the top for the last 0.4. Halfway through the cycle it is at
        // height 715.
        const float lift = phase < 0.25f ? 0.0f : std::min(1.0f, (phase - 0.25f) / 0.5f);
        const glm::vec2 finger(cx + 40.0f * s, Y(760 - 90 * lift));
        list->AddCircleFilled(ImVec2(finger.x, finger.y), 26.0f * s * (phase < 0.25f ? 1.0f - phase : 0.75f),
                              PackColor({1, 1, 1, 0.25f}), 32);
        list->AddCircleFilled(ImVec2(finger.x, finger.y), 15.0f * s, PackColor({1, 1, 1, 0.95f}), 32);
        list->AddCircle(ImVec2(finger.x, finger.y), 15.0f * s, PackColor({0.1f, 0.12f, 0.2f, 0.8f}), 32, 2.5f * s);
        const float pulse = 1.0f + 0.04f * std::sin(static_cast<float>(realTime) * 5.0f);
        text.DrawCentred(list, FontStyle::Bold, 34.0f * s * pulse, {cx, Y(840)}, PackColor({1, 1, 1, 1}),
                         "HOLD AND DRAG TO FLY", TextEffect::OverScene(34.0f * s));
    }

    // The details wait 0.28 seconds, until the card is nearly settled, then fade in over 0.25.
    if (win_ && t > kPopSeconds * 0.8f) {
        // The multiplier reached, then what the pickups were for: the segments that made it home.
        const float in = std::clamp((t - kPopSeconds * 0.8f) / 0.25f, 0.0f, 1.0f);
        // ImGui's default packed colour keeps alpha in the top byte. The colours joined to it
        // below leave that byte zero, so the OR sets their opacity; a non-zero byte there would
        // spoil the fade.
        const unsigned alpha = static_cast<unsigned>(255.0f * in) << 24;
        char line[64];
        std::snprintf(line, sizeof line, "x%d", result_.multiplier);
        text.DrawCentred(list, FontStyle::Bold, 96.0f * s, {cx, Y(470)}, alpha | 0x0030D0FFu, line,
                         TextEffect{5.0f * s, 0xFF6A2A1Au, {0.0f, 6.0f * s}, 0x60000000u});
        text.DrawCentred(list, FontStyle::Bold, 26.0f * s, {cx, Y(535)}, alpha | 0x00FFFFFFu, "MULTIPLIER REACHED",
                         TextEffect::OverScene(26.0f * s));
        // One dot per segment brought home.
        const int shown = std::min(result_.segments, 12);
        const float gap = 30.0f * s;
        for (int i = 0; i < shown; ++i) {
            // Centres the row whatever its length: three dots land at -30, 0 and +30 design units
            // from the middle.
            const float x = cx + (static_cast<float>(i) - static_cast<float>(shown - 1) * 0.5f) * gap;
            list->AddCircleFilled(ImVec2(x, Y(585)), 11.0f * s, alpha | 0x0050D050u, 20);
            list->AddCircle(ImVec2(x, Y(585)), 11.0f * s, alpha | 0x00206020u, 20, 2.0f * s);
        }
        std::snprintf(line, sizeof line, result_.segments == 1 ? "%d SEGMENT BROUGHT HOME" : "%d SEGMENTS BROUGHT HOME",
                      result_.segments);
        text.DrawCentred(list, FontStyle::Bold, 24.0f * s, {cx, Y(630)}, alpha | 0x00FFFFFFu, line,
                         TextEffect::OverScene(24.0f * s));
        text.DrawCentred(list, FontStyle::Regular, 20.0f * s, {cx, Y(664)}, alpha | 0x00D8D8E8u,
                         "Each pickup adds a segment:", TextEffect::None());
        text.DrawCentred(list, FontStyle::Regular, 20.0f * s, {cx, Y(690)}, alpha | 0x00D8D8E8u,
                         "longer bodies reach higher strips", TextEffect::None());
    }
    // Uses the same delay and fade as the win details, and the two blocks cannot both run because
    // Observe clears the loss flag on a win.
    if (loss_ && t > kPopSeconds * 0.8f) {
        const float in = std::clamp((t - kPopSeconds * 0.8f) / 0.25f, 0.0f, 1.0f);
        const unsigned alpha = static_cast<unsigned>(255.0f * in) << 24;
        ui.IconShape(list, UiPainter::Icon::Restart, {cx, Y(475)}, 70.0f * s, alpha | 0x00FFFFFFu);
        text.DrawCentred(list, FontStyle::Bold, 23.0f * s, {cx, Y(540)}, alpha | 0x00FFFFFFu,
                         "STEER CLEAR OF THE HAZARDS", TextEffect::OverScene(23.0f * s));
        text.DrawCentred(list, FontStyle::Regular, 20.0f * s, {cx, Y(570)}, alpha | 0x00E0D0D0u,
                         "The level starts again", TextEffect::None());
    }
}

}  // namespace app
