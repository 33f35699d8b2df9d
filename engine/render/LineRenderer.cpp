/*
 * Stores the points of a line and converts them to world space on request. A bad index is asserted
 * and also handled: reads give the origin and writes are dropped.
 */
#include "engine/render/LineRenderer.h"

#include "engine/content/ComponentFields.h"
#include "engine/core/Assert.h"
#include "engine/scene/Transform.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    SKYWORM_ASSERT(count >= 0, "a line cannot have a negative number of points");
    // A negative count becomes 0, because cast to size_t it would be enormous. Going from 4 points
    // to 3 drops the last one.
    points_.resize(static_cast<size_t>(count < 0 ? 0 : count), glm::vec3(0.0f));
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    SKYWORM_ASSERT(index >= 0 && index < positionCount(), "line point index out of range");
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return points_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, glm::vec3 position) {
    SKYWORM_ASSERT(index >= 0 && index < positionCount(), "line point index out of range");
    if (index < 0 || index >= positionCount()) return;
    points_[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::WorldPosition(int index) const {
    glm::vec3 p = GetPosition(index);
    // In local mode the zero point returned for a bad index is transformed too.
    return useWorldSpace ? p : transform().TransformPoint(p);
}

void LineRenderer::DeclareFields(content::ComponentFields<LineRenderer> fields) {
    // The positions property replaces the whole list, including the two default points.
    fields.Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("width", &LineRenderer::width)
        .Field("color", &LineRenderer::color)
        .Property<std::vector<glm::vec3>>(
            "positions", [](LineRenderer& l, const std::vector<glm::vec3>& points) { l.SetPositions(points); });
}

}  // namespace engine
