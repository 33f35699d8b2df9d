/*
 * Fits a separate beam object to the line each frame: centred between the line's world-space
 * points, turned along it and sized to its length.
 */
#include "game/hazards/LaserHitbox.h"

#include "engine/content/ComponentFields.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/World.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace game {

void LaserHitbox::LateUpdate() {
    auto* line = GetComponent<engine::LineRenderer>();
    if (!beam || !line || line->positionCount() < 2) return;
    const glm::vec3 a = line->WorldPosition(0), b = line->WorldPosition(1);
    const float length = glm::length(b - a);
    engine::Transform& t = beam->transform();
    t.SetPosition((a + b) * 0.5f);
    // This constructor gives the rotation from one unit vector to another, so a line of almost no
    // length keeps its previous rotation.
    if (length > 1e-4f) t.SetRotation(glm::quat(glm::vec3(0, 0, 1), (b - a) / length));
    if (auto* box = beam->GetComponent<engine::BoxCollider>()) {
        const glm::vec3 size(thickness, thickness, std::max(length, thickness));
        // The size is written only when it really changed, so a beam of constant length leaves the
        // collider alone.
        if (glm::length(box->size - size) > 1e-4f) box->size = size;
    }
}

void LaserHitbox::DeclareFields(engine::content::ComponentFields<LaserHitbox> fields) {
    fields.Field("beam", &LaserHitbox::beam).Field("thickness", &LaserHitbox::thickness);
}

}  // namespace game
