#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <limits>
#include <type_traits>

// The game's scalar helpers, with the behaviour its code was written against (clamped Lerp,
// MoveTowards that never overshoots, PingPong as a triangle wave). Colours are glm::vec4 (r, g, b, a).
namespace engine::math {

// The first argument picks the type, so Clamp(speed, 0, 10) works for a float speed.
template <class T>
requires std::is_arithmetic_v<T>
constexpr T Clamp(T value, std::type_identity_t<T> lo, std::type_identity_t<T> hi) {
    return value < lo ? lo : value > hi ? hi : value;
}

// Counters kept in the preferences (levels, sessions, launches): a stored value at an end of the
// int range stays there instead of wrapping to the other end.
constexpr int SaturatingAdd(int value, int delta) {
    int sum = 0;
    if (!__builtin_add_overflow(value, delta, &sum)) return sum;
    return delta > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
inline glm::vec4 LerpUnclamped(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }

constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
inline glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// Where value sits between a and b, clamped to 0..1; 0 when a == b.
float InverseLerp(float a, float b, float value);

// t wrapped into [0, length).
float Repeat(float t, float length);
// Rises from 0 to length and falls back over every 2 * length of t.
float PingPong(float t, float length);

// Steps toward target by at most maxDelta and lands on it exactly; a negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

// Equal within a relative millionth, for values that went through different arithmetic.
bool Approximately(float a, float b);

// h, s, v and r, g, b all in 0..1; h wraps, so 1.25 is 0.25.
glm::vec3 HSVToRGB(float h, float s, float v);
void RGBToHSV(const glm::vec3& rgb, float& h, float& s, float& v);

}  // namespace engine::math
