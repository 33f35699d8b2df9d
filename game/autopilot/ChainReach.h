#pragma once
#include "game/autopilot/LevelView.h"

#include <cstddef>
#include <glm/vec3.hpp>
#include <vector>

namespace game {

// The chain that hangs behind the spine, as offsets from the spine, kept in short runs of
// neighbouring segments with the bounds of each run. A check that sums a cost over the chain, or
// looks for its nearest part, passes over a run whose bounds prove that none of its segments can
// add anything: the bound is worked out from the same float values the check itself would use,
// so the answer is the one a look at every segment gives, to the bit.
class ChainReach {
public:
    static constexpr size_t kRun = 4;  // segments per run

    void Build(const std::vector<glm::vec3>& offsets);

    const std::vector<glm::vec3>& offsets() const { return offsets_; }
    // The bounds of the spine (the origin) and the whole chain.
    const LevelView::Box& bounds() const { return bounds_; }

    // `sum` plus cost(box.Distance(spine + offset)) for each offset, added in the chain's order, for
    // a cost that is never negative and is zero from `zeroFrom` on.
    template <class Cost>
    float Sum(float sum, const LevelView::Box& box, glm::vec3 spine, float zeroFrom, const Cost& cost) const {
        for (const Run& run : runs_) {
            if (box.Distance(LevelView::Box{spine + run.bounds.min, spine + run.bounds.max}) >= zeroFrom) continue;
            for (size_t i = run.begin; i < run.end; ++i) sum += cost(box.Distance(spine + offsets_[i]));
        }
        return sum;
    }

    // std::min of `nearest` and glm::length(toward - offset) over the chain, in its order: the
    // distance from the chain's nearest segment to a point `toward` relative to the spine.
    float Nearest(glm::vec3 toward, float nearest) const;

    // No more than glm::length(toward - offset) for the spine (offset 0) and for every offset.
    float LeastDistance(glm::vec3 toward) const { return bounds_.Distance(toward); }

private:
    struct Run {
        LevelView::Box bounds;
        size_t begin = 0, end = 0;
    };
    std::vector<glm::vec3> offsets_;
    std::vector<Run> runs_;
    LevelView::Box bounds_;
};

}  // namespace game
