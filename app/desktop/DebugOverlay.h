#pragma once
#include "engine/scene/Ref.h"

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
// the latest log line it shows, the kit's ad switches and flags (they can be flipped here, as QA
// does on a device build), the sandbox's ad state and the last lines of the log.
class DebugOverlay {
public:
    static constexpr size_t kLogLines = 14;

    DebugOverlay();
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    void Toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    std::vector<std::string> lastLines() const;

    void Draw(engine::World& world, services::SandboxServices& sandbox, const SceneRenderer& renderer,
              float frameSeconds);

private:
    void SyncTestScreen(engine::World& world);
    void DrawTestScreen();

    bool visible_ = false;
    engine::Ref<adkit::TestingAds> testScreen_;
    int listener_ = 0;
    mutable std::mutex mutex_;  // the log may be written from any thread
    std::deque<std::string> lines_;
};

}  // namespace app
