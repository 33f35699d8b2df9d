#pragma once
#include "game/autopilot/LevelView.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

namespace game {

// The chain that hangs behind the spine, as offsets from the spine, kept in short runs of
// neighbouring segments with the bounds of each run. A check that sums a cost over the chain, or
// looks for its nearest part, passes over the segments whose bounds prove that they cannot add
// anything: the bound is worked out from the same float values the check itself would use (float
// rounding keeps the order of sums), so the answer is the one a look at every segment gives, to the bit.
class ChainReach {
public:
    static constexpr size_t kRun = 4;  // segments per run

    void Build(const std::vector<glm::vec3>& offsets);

    const std::vector<glm::vec3>& offsets() const { return offsets_; }
    // The bounds of the spine (the origin) and the whole chain.
    const LevelView::Box& bounds() const { return bounds_; }

    // Sets `near` to the offsets (their indices, in the chain's order) that may come nearer to `box`
    // than `zeroFrom` with the spine anywhere in `spines`: every other one is at least that far from
    // the box for each of those spines.
    void Near(const LevelView::Box& box, const LevelView::Box& spines, float zeroFrom,
              std::vector<uint32_t>& near) const;

    // `sum` plus cost(box.Distance(spine + offset)) for the offsets listed, added in their order.
    template <class Cost>
    float Sum(float sum, const LevelView::Box& box, glm::vec3 spine, std::span<const uint32_t> listed,
              const Cost& cost) const {
        using namespace engine::lanes;
        const Vec3 min = Load(box.min), max = Load(box.max), at = Load(spine);
        for (uint32_t i : listed) sum += cost(BoxDistance(min, max, at + LoadXyz(padded_[i])));
        return sum;
    }

    // std::min of `nearest` and glm::length(toward - offset) over the chain, in its order: the
    // distance from the chain's nearest segment to a point `toward` relative to the spine.
    float Nearest(glm::vec3 toward, float nearest) const;

    // Sets `nearest` to the offsets (their indices, in the chain's order) that may be the nearest
    // part to a point anywhere in `towards` (relative to the spine), the spine included: each other
    // one is at least as far from every such point as a part that is listed, or as the spine.
    void MayBeNearest(const LevelView::Box& towards, std::vector<uint32_t>& nearest) const;
    // std::min of `nearest` and glm::length(toward - offset) over the offsets listed, in their order.
    float Nearest(glm::vec3 toward, float nearest, std::span<const uint32_t> listed) const {
        const engine::lanes::Vec3 from = engine::lanes::Load(toward);
        for (uint32_t i : listed) nearest = std::min(nearest, engine::lanes::Length(from - engine::lanes::LoadXyz(padded_[i])));
        return nearest;
    }

    // No more than glm::length(toward - offset) for the spine (offset 0) and for every offset.
    float LeastDistance(glm::vec3 toward) const { return bounds_.Distance(toward); }

private:
    struct Run {
        LevelView::Box bounds;
        size_t begin = 0, end = 0;
    };
    std::vector<glm::vec3> offsets_;
    std::vector<glm::vec4> padded_;  // the offsets again, each filling a lane load
    std::vector<Run> runs_;
    LevelView::Box bounds_;
};

}  // namespace game
