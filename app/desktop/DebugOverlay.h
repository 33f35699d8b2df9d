#pragma once
#include "app/desktop/TestScreenButtons.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
class World;
}
namespace services {
class SandboxServices;
}

namespace app {

class SceneRenderer;

// F1: the test screen's buttons with the latest log line, the kit's ad switches and flags (they
// can be flipped here, as QA does on a device build), the sandbox's ad state and the last lines
// of the log.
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

    void Draw(engine::World& world, services::SandboxServices& sandbox, const SceneRenderer& renderer, float frameSeconds);

private:
    bool visible_ = false;
    int listener_ = 0;
    mutable std::mutex mutex_;  // the log may be written from any thread
    std::deque<std::string> lines_;
    std::vector<TestScreenButton> buttons_;
};

}  // namespace app
