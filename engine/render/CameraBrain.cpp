/*
 * Gives this object the pose of the enabled virtual camera with the highest priority; on a tie,
 * the larger activation stamp wins.
 */
#include "engine/render/CameraBrain.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

void CameraBrain::ManualUpdate() {
    if (!cameras_) cameras_ = &VirtualCamera::Enabled(world());
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : *cameras_) {
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp() > best->activationStamp()))
            best = v;
    }
    // Stored before the early return, so it becomes null when no camera is enabled.
    active_ = best;
    if (!best) return;
    VirtualCamera::Pose pose = best->UpdatePose();
    transform().SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace engine
