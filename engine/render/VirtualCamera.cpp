/*
 * Keeps a list of enabled cameras for each world and works out a camera's pose on request.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
uint64_t gActivations = 0;

struct EnabledCameras : WorldSystem {
    explicit EnabledCameras(World&) {}
    std::vector<VirtualCamera*> cameras;
};
}  // namespace

void VirtualCamera::OnEnable() {
    // Shared by all worlds and counted from 1, so 0 means never enabled and re-enabling gives the
    // newest stamp.
    activationStamp_ = ++gActivations;
    world().System<EnabledCameras>().cameras.push_back(this);
}

void VirtualCamera::OnDisable() { std::erase(world().System<EnabledCameras>().cameras, this); }

const std::vector<VirtualCamera*>& VirtualCamera::Enabled(World& world) {
    return world.System<EnabledCameras>().cameras;
}

VirtualCamera::Pose VirtualCamera::UpdatePose() {
    Transform& t = transform();
    // Move before turning, since the direction is taken from the new position. A target at (0, 0,
    // 5) with the default offset puts the camera at (0, 0, -5).
    if (GameObject* target = follow.get()) t.SetPosition(target->transform().position() + followOffset);
    // Standing on the look-at point has no direction; LookAt keeps the last rotation then.
    if (GameObject* target = lookAt.get()) t.LookAt(target->transform().position());
    return {t.position(), t.rotation()};
}

}  // namespace engine
