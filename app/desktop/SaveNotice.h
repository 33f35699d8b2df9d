#pragma once

#include <string>

struct ImDrawList;

namespace app {

class TextPainter;

// The strip across the top of the window while the run cannot keep the player's progress: the
// player keeps playing, but knows that what they win now is not kept.
void DrawSaveNotice(const std::string& reason, TextPainter& text, ImDrawList* list);

}  // namespace app
