#include "engine/render/CameraBrain.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

void CameraBrain::ManualUpdate() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : VirtualCamera::Enabled(world())) {
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp() > best->activationStamp()))
            best = v;
    }
    active_ = best;
    if (!best) return;
    VirtualCamera::Pose pose = best->UpdatePose();
    transform().SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace engine
