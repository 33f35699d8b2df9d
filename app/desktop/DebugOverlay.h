#pragma once
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace adkit {
class TestingAds;
}
namespace engine {
class World;
}
namespace services {
class SandboxServices;
}

namespace app {

class SceneRenderer;

// F1: the kit's test screen (a TestingAds that the overlay places in the world the first time it
// opens, kept across scene loads and enabled only while the overlay is open) with its buttons and
// the latest log line it shows, a button for each of the kit's own screens (the rate-us dialogs
// and overlays, the reward notices, the store's review card), the kit's ad switches and flags (they can be flipped here, as QA
// does on a device build), the sandbox's ad state and the last lines of the log.
class DebugOverlay {
public:
    static constexpr size_t kLogLines = 14;

    DebugOverlay();
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // The kit's own screens the panel opens, each as the kit opens it, so each can be seen and
    // answered in the window without waiting for the moment the game shows it.
    struct KitScreen {
        std::string label;
        std::string resource;              // the screen's template; empty for the store's review card
        engine::TemplateRef (*builtIn)();  // the kit's own, when nothing is registered as `resource`
    };
    static const std::vector<KitScreen>& KitScreens();
    // What its button does; false, with a log line, when the scene has nothing to open it with.
    static bool Open(engine::World& world, const KitScreen& screen);

    void Toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    std::vector<std::string> lastLines() const;

    void Draw(engine::World& world, services::SandboxServices& sandbox, const SceneRenderer& renderer,
              float frameSeconds);

private:
    void SyncTestScreen(engine::World& world);
    void DrawTestScreen();
    void DrawKitScreens(engine::World& world);

    bool visible_ = false;
    engine::Ref<adkit::TestingAds> testScreen_;
    int listener_ = 0;
    mutable std::mutex mutex_;  // the log may be written from any thread
    std::deque<std::string> lines_;
};

}  // namespace app
