/*
 * Covers a share of the remaining distance each frame, so the object slows as it nears the target.
 */
#include "game/player/SnakeFollower.h"

#include "engine/content/ComponentFields.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/World.h"

namespace game {

void SnakeFollower::Update() {
    if (!target) return;
    // Speed 2 over a 0.02 s frame gives 0.04; the clamp keeps a long frame from overshooting.
    float t = engine::math::Clamp01(speed * world().deltaTime());
    transform().SetPosition(engine::math::Lerp(transform().position(), target->transform().position(), t));
}

void SnakeFollower::DeclareFields(engine::content::ComponentFields<SnakeFollower> fields) {
    fields.Field("target", &SnakeFollower::target).Field("speed", &SnakeFollower::speed);
}

}  // namespace game
