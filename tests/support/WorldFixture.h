#pragma once
#include "engine/scene/World.h"

#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

// The one headless world every test builds on: a fresh World (memory preferences, fixed seed)
// stepped frame by frame with a chosen frame time.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        world.reset();  // one World at a time: a test may set up afresh
        world = std::make_unique<engine::World>(1234);
    }
    void TearDown() override { world.reset(); }

    void Frames(int n, float frameSeconds = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world->Step(frameSeconds);
    }
    // Steps until `seconds` of real time have passed.
    void RunFor(double seconds, float frameSeconds = 1.0f / 60.0f) {
        double end = world->realtimeSinceStartup() + seconds;
        while (world->realtimeSinceStartup() + 1e-9 < end) world->Step(frameSeconds);
    }
    engine::GameObject& Object(const std::string& name = "object") { return world->CreateObject(name); }

    std::unique_ptr<engine::World> world;
};

}  // namespace testing_support
