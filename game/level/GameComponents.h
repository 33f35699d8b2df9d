#pragma once

namespace game {

// Makes the game's components nameable in level and template files, with their designer fields.
void RegisterGameComponents();

}  // namespace game
