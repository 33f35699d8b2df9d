#pragma once
#include "engine/scene/Component.h"

namespace game {

// Marks the root of a level copy; generated levels derive from it.
class LevelManager : public engine::Component {};

}  // namespace game
