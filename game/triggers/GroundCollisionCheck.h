#pragma once
#include "engine/scene/Component.h"

namespace game {

// On body parts: ground contacts and joint breaks go to the body's health check.
class GroundCollisionCheck : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& other) override;
    void OnJointBreak(float breakThreshold) override;
};

}  // namespace game
