/*
 * Moves a two-point line by computing its place from the world clock each frame instead of adding
 * up steps. Beams with equal settings therefore stay in step and frame rate causes no drift, but
 * changing speed or bounds during play makes the beam jump. Start finds the line, and LateUpdate
 * passes the clock through Sweep and writes both points.
 */
#include "game/hazards/LaserController.h"

#include "engine/content/ComponentFields.h"
#include "engine/core/MathUtil.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/World.h"

#include <cmath>

namespace game {

float LaserController::Sweep(double clock, float speed, float lo, float hi) {
    const double length = static_cast<double>(hi) - lo;
    // Equal bounds would divide by zero; such a beam simply stays at its bound.
    if (!(length > 0.0)) return lo;
    // Double precision keeps the motion smooth when the clock has grown large.
    const double t = clock * speed;
    // Folds the distance travelled into one round trip. With speed 5, bounds -2 and 3 and a clock
    // of 1.4, the distance is 7 of a 10-long trip, and the result is -2 + (5 - |7 - 5|) = 1, on
    // the way back.
    double r = t - 2.0 * length * std::floor(t / (2.0 * length));
    // Rounding in the line above can land slightly outside the trip, which would put the beam past
    // a bound.
    r = r < 0.0 ? 0.0 : r > 2.0 * length ? 2.0 * length : r;
    return lo + static_cast<float>(length - std::abs(r - length));
}

void LaserController::Start() { lineRenderer = GetComponent<engine::LineRenderer>(); }

void LaserController::LateUpdate() {
    if (!lineRenderer || lineRenderer->positionCount() < 2) return;
    const glm::vec3 p0 = lineRenderer->GetPosition(0), p1 = lineRenderer->GetPosition(1);
    const double clock = world().time();
    float x0 = p0.x, x1 = p1.x, y0 = p0.y, y1 = p1.y;
    if (moveInX) {
        x0 = x1 = Sweep(clock, speed, minXAmplitude, maxXAmplitude);
        y0 = maxYAmplitude;
        y1 = minYAmplitude;
    }
    // Replaces all four coordinates, including those set for X.
    if (moveInY) {
        x0 = maxXAmplitude;
        x1 = minXAmplitude;
        y0 = y1 = Sweep(clock, speed, minYAmplitude, maxYAmplitude);
    }
    lineRenderer->SetPosition(0, {x0, y0, p0.z});
    lineRenderer->SetPosition(1, {x1, y1, p1.z});
}

void LaserController::DeclareFields(engine::content::ComponentFields<LaserController> fields) {
    fields.Field("speed", &LaserController::speed)
        .Field("maxYAmplitude", &LaserController::maxYAmplitude)
        .Field("minYAmplitude", &LaserController::minYAmplitude)
        .Field("maxXAmplitude", &LaserController::maxXAmplitude)
        .Field("minXAmplitude", &LaserController::minXAmplitude)
        .Field("moveInX", &LaserController::moveInX)
        .Field("moveInY", &LaserController::moveInY);
}

}  // namespace game
