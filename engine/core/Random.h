#pragma once

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>

namespace engine {

// xoshiro256** seeded through splitmix64, with our own range mapping: the standard library's
// distributions differ between implementations, and a seeded run must replay bit for bit everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed);
    void Seed(std::uint64_t seed);

    std::uint64_t Next();
    // [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Both ends inclusive, in either order.
    float Range(float min, float max);
    // [0, 1], both ends inclusive.
    float Value();
    // Uniform over the solid unit ball.
    glm::vec3 InsideUnitSphere();

private:
    std::array<std::uint64_t, 4> state_{};
};

}  // namespace engine
