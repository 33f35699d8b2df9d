#include "app/desktop/CameraShake.h"

#include <cmath>

namespace app {

void CameraShake::Observe(int vibrations, double realTime) {
    if (vibrations > seen_) Kick(realTime, kAmplitude);
    seen_ = vibrations;
}

void CameraShake::Kick(double realTime, float amplitude) {
    // A kick during a stronger shake keeps the stronger one.
    if (shaking(realTime) && amplitude_ * static_cast<float>((until_ - realTime) / kSeconds) > amplitude) return;
    start_ = realTime;
    until_ = realTime + kSeconds;
    amplitude_ = amplitude;
}

glm::vec3 CameraShake::Offset(double realTime) const {
    if (!shaking(realTime)) return glm::vec3(0.0f);
    const double t = realTime - start_;
    const float fade = static_cast<float>(1.0 - t / kSeconds);
    // Two unrelated frequencies, so the shake does not trace a line.
    return glm::vec3(static_cast<float>(std::sin(t * 91.0)), static_cast<float>(std::sin(t * 67.0 + 1.3)), 0.0f) *
           (amplitude_ * fade * fade);
}

}  // namespace app
