#include "engine/render/VirtualCamera.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
uint64_t gActivations = 0;
}

void VirtualCamera::OnEnable() { activationStamp_ = ++gActivations; }

VirtualCamera::Pose VirtualCamera::UpdatePose() {
    Transform& t = transform();
    if (GameObject* target = follow.get()) t.SetPosition(target->transform().position() + followOffset);
    // Standing on the look-at point has no direction; LookAt keeps the last rotation then.
    if (GameObject* target = lookAt.get()) t.LookAt(target->transform().position());
    return {t.position(), t.rotation()};
}

}  // namespace engine
