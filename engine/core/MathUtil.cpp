/*
 * Implements the scalar, vector and colour helpers that are too long to sit inline in the header.
 * They are pure functions with no shared state; PingPong builds on Repeat, and both colour
 * conversions split the hue into six sectors.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::math {

float InverseLerp(float a, float b, float value) {
    // Avoids dividing by zero. A descending range works too: a = 10, b = 0, value = 2.5 gives
    // 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

// floor rather than truncation makes negative t wrap upwards: Repeat(-1, 3) is 2. The clamp
// absorbs rounding error.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // PingPong(5, 3): Repeat leaves 5, and 3 - |5 - 3| is 1, on the way down.
    return length - std::abs(t - length);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 toTarget = target - current;
    const float squared = toTarget.x * toTarget.x + toTarget.y * toTarget.y + toTarget.z * toTarget.z;
    // Squaring loses the sign, so a negative maxDelta is excluded or it could snap to the target
    // instead of moving away. The zero test prevents a division by zero below.
    if (squared == 0.0f || (maxDelta >= 0.0f && squared <= maxDelta * maxDelta)) return target;
    return current + toTarget / std::sqrt(squared) * maxDelta;
}

bool Approximately(float a, float b) {
    // Without the floor a relative test would call 0 and 0 different.
    const float floor = std::numeric_limits<float>::denorm_min() * 8.0f;
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), floor);
}

glm::vec3 HSVToRGB(float h, float s, float v) {
    h -= std::floor(h);
    const float sector = h * 6.0f;
    // A tiny negative h can round up to 1 after wrapping, giving sector 6; the remainder brings it
    // back to 0.
    const int index = static_cast<int>(sector) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (index) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

void RGBToHSV(const glm::vec3& rgb, float& h, float& s, float& v) {
    const float high = std::max({rgb.r, rgb.g, rgb.b});
    const float low = std::min({rgb.r, rgb.g, rgb.b});
    const float range = high - low;
    v = high;
    s = high > 0.0f ? range / high : 0.0f;
    if (range <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sixths;
    if (high == rgb.r)
        sixths = (rgb.g - rgb.b) / range;
    else if (high == rgb.g)
        sixths = 2.0f + (rgb.b - rgb.r) / range;
    else
        sixths = 4.0f + (rgb.r - rgb.g) / range;
    h = sixths / 6.0f;
    // Red highest with more blue than green gives a negative hue: (1, 0, 0.5) yields -0.083,
    // wrapped to 0.917.
    if (h < 0.0f) h += 1.0f;
}

}  // namespace engine::math
