#pragma once
// Tests on the bits of floats, for the short ways that must give what the long way gives to the
// bit: they tell a negative zero from a positive one, and need no floating-point compare.
#include <bit>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::bits {

inline bool Finite(float f) { return (std::bit_cast<uint32_t>(f) & 0x7f800000u) != 0x7f800000u; }
inline bool Finite(glm::vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
inline bool Finite(const glm::quat& q) { return Finite(q.w) && Finite(q.x) && Finite(q.y) && Finite(q.z); }

inline bool NegativeZero(float f) { return std::bit_cast<uint32_t>(f) == 0x80000000u; }
inline bool HasNegativeZero(glm::vec3 v) { return NegativeZero(v.x) || NegativeZero(v.y) || NegativeZero(v.z); }

inline bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
inline bool Same(glm::vec3 a, glm::vec3 b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }

}  // namespace engine::bits
