#pragma once

#include <string>
#include <string_view>

namespace engine {

// Log text carries the same rich-text tags the game's UI understands (<b>, <i>, <size=N>,
// <color=#RRGGBB> or <color=name>). Terminals get them as ANSI styles, files and pipes get plain text.
// Anything that only looks like a tag ("a < b", "<3", an unknown colour) is kept as written.
class RichText {
public:
    static std::string Strip(std::string_view text);
    // 24-bit colour escapes; ends with a reset whenever it changed the style.
    static std::string ToAnsi(std::string_view text);
};

}  // namespace engine
