#include "game/autopilot/ChainReach.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace game {

void ChainReach::Build(const std::vector<glm::vec3>& offsets) {
    offsets_ = offsets;
    padded_.clear();
    for (const glm::vec3& offset : offsets_) padded_.emplace_back(offset, 0.0f);
    runs_.clear();
    bounds_ = {glm::vec3(0.0f), glm::vec3(0.0f)};
    for (size_t begin = 0; begin < offsets_.size(); begin += kRun) {
        Run run{{offsets_[begin], offsets_[begin]}, begin, std::min(begin + kRun, offsets_.size())};
        for (size_t i = begin; i < run.end; ++i) {
            run.bounds.min = glm::min(run.bounds.min, offsets_[i]);
            run.bounds.max = glm::max(run.bounds.max, offsets_[i]);
        }
        bounds_.min = glm::min(bounds_.min, run.bounds.min);
        bounds_.max = glm::max(bounds_.max, run.bounds.max);
        runs_.push_back(run);
    }
}

void ChainReach::Near(const LevelView::Box& box, const LevelView::Box& spines, float zeroFrom,
                      std::vector<uint32_t>& near) const {
    near.clear();
    // box.Distance(LevelView::Box{spines.min + part.min, spines.max + part.max}), on lanes.
    using namespace engine::lanes;
    const Vec3 boxMin = Load(box.min), boxMax = Load(box.max), fromMin = Load(spines.min), fromMax = Load(spines.max);
    auto reach = [&](Vec3 partMin, Vec3 partMax) { return BoxGap(boxMin, boxMax, fromMin + partMin, fromMax + partMax); };
    for (const Run& run : runs_) {
        if (reach(Load(run.bounds.min), Load(run.bounds.max)) >= zeroFrom) continue;
        for (size_t i = run.begin; i < run.end; ++i) {
            const Vec3 offset = LoadXyz(padded_[i]);
            if (!(reach(offset, offset) >= zeroFrom)) near.push_back(static_cast<uint32_t>(i));
        }
    }
}

void ChainReach::MayBeNearest(const LevelView::Box& towards, std::vector<uint32_t>& nearest) const {
    nearest.clear();
    // The farthest a part can be from a point in `towards`: glm::length(toward - offset) grows with
    // each axis's distance, which is greatest at one of the box's ends.
    auto farthest = [&](glm::vec3 offset) {
        return glm::length(glm::max(glm::abs(towards.min - offset), glm::abs(towards.max - offset)));
    };
    float bound = farthest(glm::vec3(0.0f));  // the spine's
    size_t bounding = offsets_.size();        // none: the spine
    for (size_t i = 0; i < offsets_.size(); ++i)
        if (const float far = farthest(offsets_[i]); far < bound) {
            bound = far;
            bounding = i;
        }
    // A part whose nearest possible distance is no less than that bound is never nearer than the
    // part that gives the bound.
    for (size_t i = 0; i < offsets_.size(); ++i)
        if (i == bounding || !(towards.Distance(offsets_[i]) >= bound)) nearest.push_back(static_cast<uint32_t>(i));
}

float ChainReach::Nearest(glm::vec3 toward, float nearest) const {
    // A run no nearer than the nearest so far leaves it as it is: std::min keeps the first of equals.
    using namespace engine::lanes;
    const Vec3 from = Load(toward);
    for (const Run& run : runs_) {
        if (run.bounds.Distance(toward) >= nearest) continue;
        for (size_t i = run.begin; i < run.end; ++i) nearest = std::min(nearest, Length(from - LoadXyz(padded_[i])));
    }
    return nearest;
}

}  // namespace game
