#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Log text carries the same rich-text tags the game's UI understands (<b>, <i>, <size=N>,
// <color=#RRGGBB> or <color=name>). Terminals get them as ANSI styles, files and pipes get plain text.
// Anything that only looks like a tag ("a < b", "<3", an unknown colour) is kept as written.
class RichText {
public:
    static std::string Strip(std::string_view text);
    // 24-bit colour escapes; ends with a reset whenever it changed the style.
    static std::string ToAnsi(std::string_view text);

    // The visible text split where its style changes, for a front end that draws the markup.
    struct Run {
        std::string text;
        bool bold = false;
        bool italic = false;
        bool hasColor = false;
        std::uint8_t r = 0, g = 0, b = 0;
        float size = 0.0f;  // pixels from an absolute <size=N>; 0 keeps the label's own size
    };
    static std::vector<Run> Runs(std::string_view text);
};

}  // namespace engine
