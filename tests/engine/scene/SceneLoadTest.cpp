/*
 * Checks how the world swaps scenes, using a build list of two entries that each create one named
 * object, so the objects found afterwards show which scene is loaded. SetUp installs the list
 * before each test; the tests then load by index or by name, at once or deferred, and with scenes
 * the list lacks.
 */
#include "WorldFixture.h"

using namespace engine;

namespace {

struct Marker : Component {};

class SceneLoad : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        world->SetBuildList({
            {"Consent", [](World& w) { w.CreateObject("ConsentObject"); }},
            {"Game", [](World& w) { w.CreateObject("GameObject").AddComponent<Marker>(); }},
        });
    }
};

TEST_F(SceneLoad, ReplacesEverythingButKeptObjects) {
    ASSERT_TRUE(world->LoadScene(0));
    auto& keeper = Object("Keeper");
    world->DontDestroyOnLoad(&keeper);
    Ref<GameObject> consent(world->FindObjectByName("ConsentObject"));
    ASSERT_TRUE(consent);
    ASSERT_TRUE(world->LoadScene("Game"));
    // The Ref was true before the load and turns false once its object is gone, so this shows
    // destruction and not just a failed lookup.
    EXPECT_FALSE(consent);
    EXPECT_NE(world->FindObjectByName("Keeper"), nullptr);
    EXPECT_NE(world->FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(world->activeSceneIndex(), 1);
    EXPECT_EQ(world->activeSceneName(), "Game");
}

TEST_F(SceneLoad, AsyncLoadHappensAtTheEndOfTheFrame) {
    world->LoadScene(0);
    std::vector<std::string> loaded;
    world->sceneLoaded.AddListener([&](int, const std::string& name) { loaded.push_back(name); });
    Future<bool> done = world->LoadSceneAsync(1);
    EXPECT_FALSE(done.ready());
    EXPECT_EQ(world->activeSceneIndex(), 0);
    Frames(1);
    EXPECT_TRUE(done.ready() && done.value());
    EXPECT_EQ(loaded, std::vector<std::string>{"Game"});
}

TEST_F(SceneLoad, UnknownScenesFailWithoutChangingAnything) {
    world->LoadScene(0);
    EXPECT_FALSE(world->LoadScene("Nowhere"));
    // The list holds indices 0 and 1, so 7 is out of range.
    EXPECT_FALSE(world->LoadScene(7));
    EXPECT_EQ(world->activeSceneIndex(), 0);
    EXPECT_NE(world->FindObjectByName("ConsentObject"), nullptr);
}

}  // namespace
