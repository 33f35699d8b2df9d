#include "ShippedLevels.h"
#include "AutopilotTrial.h"

#include <gtest/gtest.h>

namespace {

using testing_support::kShippedLevels;
using testing_support::LevelName;
using testing_support::ShippedLevels;

// Every shipped level must be winnable: the autopilot flies each one at a fixed seed and has to
// win its first attempt within two simulated minutes.
constexpr double kSecondsToWin = 120.0;
constexpr uint64_t kSeed = 20240611;

class LevelValidation : public ::testing::TestWithParam<int> {};

TEST_P(LevelValidation, TheAutopilotWinsTheLevel) {
    const auto& levels = ShippedLevels();
    ASSERT_EQ(static_cast<int>(levels.size()), kShippedLevels) << "the level list changed: update kShippedLevels";
    const int index = GetParam();
    const auto result = testing_support::AutopilotTrial::Play(levels, index, kSeed, kSecondsToWin);
    ASSERT_TRUE(result.outcome) << LevelName(index) << ": not over after " << kSecondsToWin << " simulated seconds";
    EXPECT_EQ(result.outcome->result, game::LevelOutcome::Result::Won)
        << LevelName(index) << ": " << result.outcome->Describe();
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelValidation, ::testing::Range(0, kShippedLevels));

}  // namespace
