#pragma once
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"

namespace engine {

// Sits on the object of the real Camera and, after all per-frame work, moves that object to
// the pose of the live virtual camera, so the game (headless too) has a real camera pose.
// With no active virtual camera the object keeps its own placement.
class CameraBrain : public Component {
public:
    // The live virtual camera as of the last update; null when there was none.
    VirtualCamera* activeVirtualCamera() const { return active_.get(); }

    // Picks the live virtual camera and applies its pose now (also run every LateUpdate).
    void ManualUpdate();
    void LateUpdate() override { ManualUpdate(); }

private:
    Ref<VirtualCamera> active_;
    const std::vector<VirtualCamera*>* cameras_ = nullptr;  // the world's list, which lives as long as it
};

}  // namespace engine
