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
    std::vector<engine::TemplateRef> levels;
    std::string error;
    FUZZ_CHECK(game::GameScene::LoadContent(app::ContentFolder(), levels, error), error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Json document;
    if (!engine::ParseJson(fuzz::Text(data, size), document)) return 0;
    std::string error;
    engine::TemplateRef level = engine::content::CompileTemplate(document, "Fuzzed", error);
    if (!level) {
        FUZZ_CHECK(!error.empty(), "a refused template without a reason");
        return 0;
    }
    engine::World world(1);
    auto sandbox = services::SandboxServices::Install(world);
    engine::GameObject& root = world.Instantiate(*level);
    for (int i = 0; i < 5; ++i) world.Step(0.02f);
    world.Destroy(&root);
    world.Step(0.02f);
    return 0;
}
