// Level templates (content/levels/*.json, content/templates/*.json): the compiler with every
// component type the game registers, then a spawn of what it accepted in a world with the sandbox
// services and a few frames of play, so a template that compiles is one the game can build.
#include "engine/content/JsonTemplate.h"
#include "engine/core/Json.h"
#include "engine/scene/World.h"
#include "game/level/GameScene.h"
#include "services/sandbox/SandboxServices.h"
#include "app/GameWiring.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    const auto levels = game::GameScene::LoadContent(app::ContentFolder());
    FUZZ_CHECK(levels, levels ? "" : levels.error());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = engine::ParseJson(fuzz::Text(data, size));
    if (!document) return 0;
    const auto level = engine::content::CompileTemplate(*document, "Fuzzed");
    if (!level) {
        FUZZ_CHECK(!level.error().empty(), "a refused template without a reason");
        return 0;
    }
    engine::World world(1);
    auto sandbox = services::SandboxServices::Install(world);
    engine::GameObject& root = world.Instantiate(**level);
    for (int i = 0; i < 5; ++i) world.Step(0.02f);
    world.Destroy(&root);
    world.Step(0.02f);
    return 0;
}
