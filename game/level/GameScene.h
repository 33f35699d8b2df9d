#pragma once
#include "engine/core/Result.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

#include <filesystem>
#include <string>
#include <vector>

namespace game {

// The game scene as the designer lays it out: the level flow with its level list, the sound
// manager, the level UI, the reward receiver and the camera.
struct GameScene {
    static constexpr const char* kName = "Game";

    // Loads every level named by `<folder>/manifest.json` ({"levels": ["level01.json", ...]}),
    // in its order. Any broken level fails the whole list with a message naming the file and
    // the JSON path: the game refuses to start rather than play a broken level.
    static engine::Result<std::vector<engine::TemplateRef>> LoadLevels(const std::filesystem::path& folder);
    // Everything the game scene needs from the content folder: the component types, the sounds,
    // the player, the reusable pieces of `templates/manifest.json` (registered by name, in order,
    // so later ones may use earlier ones) and the levels.
    static engine::Result<std::vector<engine::TemplateRef>> LoadContent(const std::filesystem::path& contentFolder);

    static engine::SceneDefinition Definition(std::vector<engine::TemplateRef> levels);
    static void Build(engine::World& world, const std::vector<engine::TemplateRef>& levels);
};

}  // namespace game
