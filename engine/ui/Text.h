/*
 * Holds the data of a text label, its string, pixel size and anchor, and maps each anchor value to
 * a name string.
 */
#pragma once
#include "engine/core/JsonTypes.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text label inside its RectTransform. The text may carry rich-text tags (engine/core/RichText.h).
class Text : public Graphic {
public:
    // Set in the body because color is inherited; 0.196 is about 50/255, an opaque dark grey.
    Text() { color = glm::vec4(0.196f, 0.196f, 0.196f, 1.0f); }
    std::string text;
    int fontSize = 24;  // pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::TextAnchor> {
    // The size is written out: a new anchor needs both a row and a larger count, since a count
    // without its row leaves an UpperLeft entry with an empty name.
    static constexpr std::array<std::pair<engine::TextAnchor, std::string_view>, 9> values{{
        {engine::TextAnchor::UpperLeft, "UpperLeft"},
        {engine::TextAnchor::UpperCenter, "UpperCenter"},
        {engine::TextAnchor::UpperRight, "UpperRight"},
        {engine::TextAnchor::MiddleLeft, "MiddleLeft"},
        {engine::TextAnchor::MiddleCenter, "MiddleCenter"},
        {engine::TextAnchor::MiddleRight, "MiddleRight"},
        {engine::TextAnchor::LowerLeft, "LowerLeft"},
        {engine::TextAnchor::LowerCenter, "LowerCenter"},
        {engine::TextAnchor::LowerRight, "LowerRight"},
    }};
};
