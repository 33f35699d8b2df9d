/*
 * Draws cards, buttons, progress bars and icons from ImGui draw-list shapes. Shapes are queued
 * back to front, so the order of the calls is the layering. ButtonBody paints the body and returns
 * the face's box; Button centres an icon and caption in that box, so they move with a pressed
 * face. ImmediateButton lets ImGui handle the pointer, turns the result into a ButtonState and
 * hands the drawing to Button. Captions go through the TextPainter passed in, which must outlive
 * this object.
 */
#include "app/desktop/UiPainter.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <cmath>
#include <imgui.h>

namespace app {

namespace {

ImVec2 V(glm::vec2 p) { return ImVec2(p.x, p.y); }

// Scales the colour towards black and leaves alpha alone.
glm::vec4 Shade(glm::vec4 c, float f) { return glm::vec4(glm::vec3(c) * f, c.a); }
// Moves each channel a share `f` of its way to white: 0.5 with f = 0.08 becomes 0.54.
glm::vec4 Lighten(glm::vec4 c, float f) { return glm::vec4(glm::vec3(c) + (glm::vec3(1.0f) - glm::vec3(c)) * f, c.a); }

}  // namespace

// Channels are clamped first, so callers may pass tints that went over 1. The result has alpha in
// its top byte, which TextPainter counts on when it fades effects.
unsigned PackColor(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

void UiPainter::Card(ImDrawList* list, const Box& box, glm::vec4 color, float radius, float scale) const {
    // A soft shadow: a few widening, fading rounded rectangles under the card.
    for (int i = 3; i >= 1; --i) {
        // The widest layer goes down first: at scale 1 they grow by 12, 8 and 4. Near the card all
        // three overlap, and their 10% blacks add up to about 27%, thinning outwards.
        const float grow = static_cast<float>(i) * 4.0f * scale;
        const glm::vec2 drop(0.0f, 6.0f * scale);
        list->AddRectFilled(V(box.min - grow + drop), V(box.max + grow + drop), PackColor({0, 0, 0, 0.10f * color.a}),
                            radius + grow);
    }
    list->AddRectFilled(V(box.min), V(box.max), PackColor(color), radius);
}

UiPainter::Box UiPainter::ButtonBody(ImDrawList* list, const Box& box, glm::vec4 color, ButtonState state,
                                     float scale) const {
    // Low buttons round by 30% of their height and tall ones stop at 22 units: at scale 1, a
    // height of 60 gives 18 and 100 gives 22.
    const float radius = std::min(box.size().y * 0.3f, 22.0f * scale);
    const float bevel = std::max(2.0f, std::round(6.0f * scale));
    if (state == ButtonState::Disabled)
        color = glm::vec4(glm::mix(glm::vec3(color), glm::vec3(0.55f), 0.7f), color.a * 0.75f);
    if (state == ButtonState::Hovered) color = Lighten(color, 0.08f);
    const bool pressed = state == ButtonState::Pressed;
    // The face sits on a darker edge; pressed, it sinks onto it.
    Box face{box.min, box.max - glm::vec2(0.0f, bevel)};
    if (pressed) {
        // Sinking by three quarters of the bevel keeps the face inside the box. At scale 1 it
        // drops 4.5 of the 6 units and leaves 1.5 of the edge visible.
        face.min.y += bevel * 0.75f;
        face.max.y += bevel * 0.75f;
        color = Shade(color, 0.88f);
    }
    list->AddRectFilled(V(box.min + glm::vec2(0.0f, bevel * 0.5f + 2.0f * scale)),
                        V(box.max + glm::vec2(0.0f, 2.0f * scale)), PackColor({0, 0, 0, 0.22f * color.a}), radius);
    // The edge starts one bevel down, so its rounded top corners stay hidden behind the face.
    list->AddRectFilled(V(glm::vec2(box.min.x, box.min.y + bevel)), V(box.max), PackColor(Shade(color, 0.62f)), radius);
    list->AddRectFilled(V(face.min), V(face.max), PackColor(color), radius);
    // A gloss across the top half.
    const glm::vec2 glossMax(face.max.x - radius * 0.4f, face.min.y + face.size().y * 0.48f);
    list->AddRectFilled(V(face.min + glm::vec2(radius * 0.4f, 2.0f * scale)), V(glossMax),
                        PackColor({1, 1, 1, 0.18f * color.a}), radius * 0.8f, ImDrawFlags_RoundCornersTop);
    list->AddRect(V(face.min), V(face.max), PackColor({1, 1, 1, 0.25f * color.a}), radius, 0,
                  std::max(1.0f, 1.5f * scale));
    return face;
}

void UiPainter::Button(ImDrawList* list, const Box& box, glm::vec4 color, ButtonState state, std::string_view caption,
                       float textSize, float scale, Icon icon) {
    const Box face = ButtonBody(list, box, color, state, scale);
    const float iconSize = icon == Icon::None ? 0.0f : textSize * 1.1f;
    // The gap exists only between an icon and a caption; a lone icon or caption is centred
    // exactly.
    const float gap = icon == Icon::None || caption.empty() ? 0.0f : textSize * 0.35f;
    const float width = text_.Width(FontStyle::Bold, textSize, caption);
    // Icon, gap and caption are centred as one strip. With text size 20 and a caption 100 wide, it
    // is 22 + 7 + 100 = 129, so the icon's centre lies 53.5 left of the middle and the caption's
    // 14.5 right of it.
    const float total = iconSize + gap + width;
    const glm::vec2 c = face.centre();
    const float alpha = state == ButtonState::Disabled ? 0.6f : 1.0f;
    if (icon != Icon::None)
        IconShape(list, icon, {c.x - total * 0.5f + iconSize * 0.5f, c.y}, iconSize, PackColor({1, 1, 1, alpha}));
    if (!caption.empty())
        text_.DrawCentred(
            list, FontStyle::Bold, textSize, {c.x - total * 0.5f + iconSize + gap + width * 0.5f, c.y},
            PackColor({1, 1, 1, alpha}), caption,
            TextEffect{std::max(1.0f, textSize * 0.06f),
                       PackColor({Shade(color, 0.45f).r, Shade(color, 0.45f).g, Shade(color, 0.45f).b, 0.8f}),
                       {0.0f, textSize * 0.06f},
                       0x50000000u});
}

void UiPainter::StarShape(ImDrawList* list, glm::vec2 c, float outer, unsigned color, bool filled,
                          float thickness) const {
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, straight up because y runs down, and steps by 36 degrees. Even
        // points are the tips and odd ones the notches.
        const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
        const float r = i % 2 == 0 ? outer : outer * 0.45f;
        points[i] = ImVec2(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    if (filled) {
        // A star is concave, so it is filled as a fan of triangles about its centre. The modulo
        // joins the last point back to the first.
        for (int i = 0; i < 10; ++i) list->AddTriangleFilled(V(c), points[i], points[(i + 1) % 10], color);
    } else {
        list->AddPolyline(points, 10, color, ImDrawFlags_Closed, thickness);
    }
}

void UiPainter::IconShape(ImDrawList* list, Icon icon, glm::vec2 c, float size, unsigned color) const {
    const float h = size * 0.5f, line = std::max(1.5f, size * 0.12f);
    switch (icon) {
    case Icon::None:
        break;
    case Icon::Video: {
        // A film camera: a rounded body and a lens cone, with a play mark on the body.
        const glm::vec2 bodyMin(c.x - h, c.y - h * 0.55f), bodyMax(c.x + h * 0.35f, c.y + h * 0.55f);
        list->AddRectFilled(V(bodyMin), V(bodyMax), color, size * 0.12f);
        // The cone's point reaches one unit into the body, so no seam shows between them.
        list->AddTriangleFilled(V({bodyMax.x - 1.0f, c.y}), V({c.x + h, c.y - h * 0.5f}), V({c.x + h, c.y + h * 0.5f}),
                                color);
        // The play mark is dark grey at the icon's own alpha; its three channels are equal, so
        // their packed order does not matter.
        const unsigned cut = (color & 0xFF000000u) | 0x00303030u;
        const glm::vec2 p(c.x - h * 0.32f, c.y);
        list->AddTriangleFilled(V(p + glm::vec2(-h * 0.22f, -h * 0.28f)), V(p + glm::vec2(h * 0.3f, 0.0f)),
                                V(p + glm::vec2(-h * 0.22f, h * 0.28f)), cut);
        break;
    }
    case Icon::Restart: {
        // The arc spans 5 radians, about 286 degrees, and leaves a gap at the upper right. The
        // arrowhead sits at the start angle, so `a` below must match it.
        list->PathArcTo(V(c), h * 0.78f, -0.6f, 4.4f, 20);
        list->PathStroke(color, 0, line);
        const float a = -0.6f;
        const glm::vec2 tip(c.x + std::cos(a) * h * 0.78f, c.y + std::sin(a) * h * 0.78f);
        list->AddTriangleFilled(V(tip + glm::vec2(-h * 0.42f, -h * 0.08f)), V(tip + glm::vec2(h * 0.25f, -h * 0.45f)),
                                V(tip + glm::vec2(h * 0.22f, h * 0.3f)), color);
        break;
    }
    case Icon::Play:
        list->AddTriangleFilled(V({c.x - h * 0.6f, c.y - h * 0.75f}), V({c.x + h * 0.8f, c.y}),
                                V({c.x - h * 0.6f, c.y + h * 0.75f}), color);
        break;
    case Icon::Check:
        list->AddLine(V({c.x - h * 0.7f, c.y}), V({c.x - h * 0.15f, c.y + h * 0.55f}), color, line * 1.4f);
        list->AddLine(V({c.x - h * 0.15f, c.y + h * 0.55f}), V({c.x + h * 0.75f, c.y - h * 0.6f}), color, line * 1.4f);
        break;
    case Icon::Close:
        list->AddLine(V({c.x - h * 0.6f, c.y - h * 0.6f}), V({c.x + h * 0.6f, c.y + h * 0.6f}), color, line * 1.3f);
        list->AddLine(V({c.x + h * 0.6f, c.y - h * 0.6f}), V({c.x - h * 0.6f, c.y + h * 0.6f}), color, line * 1.3f);
        break;
    case Icon::NoSignal:
        // Wi-fi arcs, struck through.
        for (int i = 1; i <= 3; ++i) {
            // Each arc is a quarter turn centred on straight up, from -135 to -45 degrees, and all
            // three share a centre low in the icon.
            list->PathArcTo(V({c.x, c.y + h * 0.7f}), h * 0.45f * static_cast<float>(i), -2.36f, -0.78f, 16);
            list->PathStroke(color, 0, line);
        }
        list->AddCircleFilled(V({c.x, c.y + h * 0.62f}), line, color);
        list->AddLine(V({c.x - h, c.y - h}), V({c.x + h, c.y + h}), color, line * 1.2f);
        break;
    case Icon::Star:
        StarShape(list, c, h, color, true, line);
        break;
    }
}

void UiPainter::ProgressBar(ImDrawList* list, const Box& box, float fraction, glm::vec4 fill, float scale) const {
    const float radius = box.size().y * 0.5f;
    const float inset = std::max(2.0f, 3.0f * scale);
    list->AddRectFilled(V(box.min + glm::vec2(0, 2.0f * scale)), V(box.max + glm::vec2(0, 2.0f * scale)),
                        PackColor({0, 0, 0, 0.25f}), radius);
    list->AddRectFilled(V(box.min), V(box.max), PackColor({0.06f, 0.08f, 0.16f, 0.55f}), radius);
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    const glm::vec2 innerMin = box.min + inset;
    const glm::vec2 innerMax = box.max - inset;
    const float innerRadius = std::max(0.0f, radius - inset);
    // The fill is never narrower than its two round ends. In a 200 by 20 bar at scale 1 the inside
    // is 194 wide with radius 7, so 1% draws 14 wide instead of 1.94.
    const float width = std::max(innerRadius * 2.0f, (innerMax.x - innerMin.x) * f);
    // Zero draws no fill at all; otherwise the minimum width would show progress where there is
    // none.
    if (f > 0.0f) {
        const glm::vec2 end(innerMin.x + width, innerMax.y);
        list->AddRectFilled(V(innerMin), V(end), PackColor(fill), innerRadius);
        list->AddRectFilled(V(innerMin + glm::vec2(innerRadius * 0.5f, 1.0f)),
                            V({end.x - innerRadius * 0.5f, innerMin.y + (innerMax.y - innerMin.y) * 0.45f}),
                            PackColor({1, 1, 1, 0.3f}), innerRadius * 0.6f);
    }
    list->AddRect(V(box.min), V(box.max), PackColor({1, 1, 1, 0.85f}), radius, 0, std::max(1.5f, 2.0f * scale));
}

bool UiPainter::ImmediateButton(const char* id, const Box& box, glm::vec4 color, std::string_view caption,
                                float textSize, float scale, Icon icon) {
    ImGui::SetCursorScreenPos(V(box.min));
    // ImGui needs a non-zero size here and an `id` unique in the window.
    const bool clicked = ImGui::InvisibleButton(id, V(box.size()));
    if (clicked) ++clicks_;
    // These queries refer to the last item submitted, so they must directly follow the
    // InvisibleButton. Active is tested first, since a held button is usually hovered as well.
    const ButtonState state = ImGui::IsItemActive()    ? ButtonState::Pressed
                              : ImGui::IsItemHovered() ? ButtonState::Hovered
                                                       : ButtonState::Normal;
    Button(ImGui::GetWindowDrawList(), box, color, state, caption, textSize, scale, icon);
    return clicked;
}

}  // namespace app
