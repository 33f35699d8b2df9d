#pragma once
// Three floats worked on side by side, in one SSE register where the machine has one: each lane
// goes through the IEEE operation that glm applies to that component, so every result is glm's to
// the bit (negative zeros and NaNs included), in fewer instructions.
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace engine::lanes {

#if defined(__SSE2__)

struct Vec3 {
    __m128 v;  // x, y, z, and a fourth lane that no result reads
};

inline Vec3 Load(glm::vec3 p) { return {_mm_setr_ps(p.x, p.y, p.z, 0.0f)}; }
// glm::vec3(p) and glm::vec3(p.w) of a glm::vec4, each in one load.
inline Vec3 LoadXyz(const glm::vec4& p) { return {_mm_loadu_ps(&p.x)}; }
inline Vec3 SplatW(const glm::vec4& p) {
    const __m128 v = _mm_loadu_ps(&p.x);
    return {_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3))};
}
inline Vec3 Zero() { return {_mm_setzero_ps()}; }
inline glm::vec3 Store(Vec3 a) {
    alignas(16) float f[4];
    _mm_store_ps(f, a.v);
    return {f[0], f[1], f[2]};
}
inline Vec3 operator+(Vec3 a, Vec3 b) { return {_mm_add_ps(a.v, b.v)}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {_mm_sub_ps(a.v, b.v)}; }
// glm::max(a, b) is (a < b) ? b : a, and glm::min(a, b) is (b < a) ? b : a: maxps and minps
// give those with their operands the other way round (they return the second on a NaN).
inline Vec3 Max(Vec3 a, Vec3 b) { return {_mm_max_ps(b.v, a.v)}; }
inline Vec3 Min(Vec3 a, Vec3 b) { return {_mm_min_ps(b.v, a.v)}; }
// glm::length: the square root of (x * x + y * y) + z * z.
inline float Length(Vec3 a) {
    const __m128 squares = _mm_mul_ps(a.v, a.v);
    const __m128 y = _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_movehl_ps(squares, squares);
    return _mm_cvtss_f32(_mm_sqrt_ss(_mm_add_ss(_mm_add_ss(squares, y), z)));
}

#else

struct Vec3 {
    glm::vec3 v;
};

inline Vec3 Load(glm::vec3 p) { return {p}; }
inline Vec3 LoadXyz(const glm::vec4& p) { return {glm::vec3(p)}; }
inline Vec3 SplatW(const glm::vec4& p) { return {glm::vec3(p.w)}; }
inline Vec3 Zero() { return {glm::vec3(0.0f)}; }
inline glm::vec3 Store(Vec3 a) { return a.v; }
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.v + b.v}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.v - b.v}; }
inline Vec3 Max(Vec3 a, Vec3 b) { return {glm::max(a.v, b.v)}; }
inline Vec3 Min(Vec3 a, Vec3 b) { return {glm::min(a.v, b.v)}; }
inline float Length(Vec3 a) { return glm::length(a.v); }

#endif

// glm::length(glm::max(glm::max(min - p, p - max), glm::vec3(0.0f))): how far p is from the box.
inline float BoxDistance(Vec3 min, Vec3 max, Vec3 p) { return Length(Max(Max(min - p, p - max), Zero())); }
// glm::length(glm::max(glm::max(min - otherMax, otherMin - max), glm::vec3(0.0f))): how far apart
// two boxes are (0 when they touch or overlap).
inline float BoxGap(Vec3 min, Vec3 max, Vec3 otherMin, Vec3 otherMax) {
    return Length(Max(Max(min - otherMax, otherMin - max), Zero()));
}

}  // namespace engine::lanes
