#pragma once

#include <string>

struct ImDrawList;
struct ImFont;

namespace app {

// The strip across the top of the window while the run cannot keep the player's progress: the
// player keeps playing, but knows that what they win now is not kept.
void DrawSaveNotice(const std::string& reason, ImFont* titleFont, ImFont* textFont, ImDrawList* list);

}  // namespace app
