#pragma once
#include "engine/scene/Template.h"
#include "game/level/GameScene.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testing_support {

// The level list the game ships, loaded once from the source tree's content folder.
inline const std::vector<engine::TemplateRef>& ShippedLevels() {
    static const std::vector<engine::TemplateRef> levels = [] {
        auto loaded = game::GameScene::LoadContent(std::filesystem::path(SKYWORM_SOURCE) / "content");
        if (!loaded) {
            ADD_FAILURE() << loaded.error();
            return std::vector<engine::TemplateRef>{};
        }
        return *loaded;
    }();
    return levels;
}

// Tests are named by template index; a change of the list's length must be made here on purpose.
inline constexpr int kShippedLevels = 30;

inline std::string LevelName(int index) {
    const auto& levels = ShippedLevels();
    return "level template " + std::to_string(index) + " (" + levels[static_cast<size_t>(index)]->name + ")";
}

}  // namespace testing_support
