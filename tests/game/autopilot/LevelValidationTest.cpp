#include "game/autopilot/AutopilotTrial.h"
#include "game/level/GameScene.h"

#include <gtest/gtest.h>

namespace {

// Every shipped level must be winnable: the autopilot flies each one at a fixed seed and has to
// win its first attempt within two simulated minutes.
std::vector<engine::TemplateRef>& ShippedLevels() {
    static std::vector<engine::TemplateRef> levels = [] {
        auto loaded = game::GameScene::LoadContent(std::filesystem::path(SKYWORM_SOURCE) / "content");
        if (!loaded) {
            ADD_FAILURE() << loaded.error();
            return std::vector<engine::TemplateRef>{};
        }
        return *loaded;
    }();
    return levels;
}

constexpr int kShippedLevels = 20;
constexpr double kSecondsToWin = 120.0;
constexpr uint64_t kSeed = 20240611;

class LevelValidation : public ::testing::TestWithParam<int> {};

TEST_P(LevelValidation, TheAutopilotWinsTheLevel) {
    const auto& levels = ShippedLevels();
    ASSERT_EQ(static_cast<int>(levels.size()), kShippedLevels) << "the level list changed: update kShippedLevels";
    const int index = GetParam();
    const auto result = game::AutopilotTrial::Play(levels, index, kSeed, kSecondsToWin);
    const std::string level = "level template " + std::to_string(index) + " (" + levels[static_cast<size_t>(index)]->name + ")";
    ASSERT_TRUE(result.outcome) << level << ": not over after " << kSecondsToWin << " simulated seconds";
    EXPECT_EQ(result.outcome->result, game::LevelOutcome::Result::Won) << level << ": " << result.outcome->Describe();
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelValidation, ::testing::Range(0, kShippedLevels));

}  // namespace
