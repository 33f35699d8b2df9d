/*
 * Turns world-space shapes into a short list of pixel rectangles that do not overlap. Each polygon
 * is projected and clipped in clip space by Take, which widens the bounds lo_ and hi_. Close then
 * turns those bounds into one rectangle, resets them for the next shape and hands the rectangle to
 * Insert for joining.
 */
#include "app/desktop/GlowRegions.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace app {

namespace {

// Strict comparisons, as max is exclusive: rectangles spanning 0 to 8 and 8 to 16 touch but share
// no pixel, so they stay separate.
bool Overlap(const GlowRegions::Rect& a, const GlowRegions::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

GlowRegions::Rect Union(const GlowRegions::Rect& a, const GlowRegions::Rect& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// The view volume's sides in clip space, each as the plane p with dot(p, point) >= 0 inside:
// near, left, right, bottom, top (the far side is left open: a glow there is fogged away).
constexpr glm::vec4 kSides[5] = {{0, 0, 1, 1}, {1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}};

// The box's faces as corner numbers round each face (bit 0 x, bit 1 y, bit 2 z).
constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

}  // namespace

// A snap below 1 becomes 1, as Close divides by it.
GlowRegions::GlowRegions(const glm::mat4& viewProj, glm::ivec2 size, int margin, int snap)
    : viewProj_(viewProj), size_(size), margin_(margin), snap_(std::max(snap, 1)) {}

void GlowRegions::Clip(std::vector<glm::vec4>& polygon) {
    // Sutherland-Hodgman against each side in turn.
    for (const glm::vec4& side : kSides) {
        if (polygon.empty()) return;
        scratch_.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const glm::vec4& a = polygon[i];
            const glm::vec4& b = polygon[(i + 1) % polygon.size()];
            // da and db are signed measures of the side's inequality. When their signs differ the
            // edge crosses the plane at da / (da - db): with da = 1 and db = -3 that is a quarter
            // of the way from a to b, and the divisor cannot be zero.
            const float da = glm::dot(side, a), db = glm::dot(side, b);
            if (da >= 0.0f) scratch_.push_back(a);
            if ((da >= 0.0f) != (db >= 0.0f)) scratch_.push_back(a + (b - a) * (da / (da - db)));
        }
        polygon.swap(scratch_);
    }
}

// May run several times for one shape: the bounds keep growing until Close. Clipping comes before
// the division by w, since a point behind the camera would land mirrored on the screen.
void GlowRegions::Take(std::span<const glm::vec3> polygon) {
    clip_.clear();
    for (const glm::vec3& p : polygon) clip_.push_back(viewProj_ * glm::vec4(p, 1.0f));
    Clip(clip_);
    for (const glm::vec4& c : clip_) {
        // Being inside both the left and right sides already means w >= 0, so this mainly drops w
        // = 0, which cannot be divided by. Written negated so that a NaN is dropped too.
        if (!(c.w > 0.0f)) continue;
        const glm::vec2 ndc = glm::vec2(c) / c.w;
        lo_ = glm::min(lo_, ndc);
        hi_ = glm::max(hi_, ndc);
    }
}

void GlowRegions::Close() {
    const glm::vec2 lo = lo_, hi = hi_;
    // Reset before the early returns, so a shape that gives no rectangle leaves nothing behind for
    // the next. If no point was taken, lo is still above hi and the test below ends here.
    lo_ = glm::vec2(INFINITY);
    hi_ = glm::vec2(-INFINITY);
    if (!(lo.x <= hi.x && lo.y <= hi.y)) return;  // nothing in view
    const glm::vec2 scale = glm::vec2(size_) * 0.5f;
    // From -1..1 to pixels, then out by the margin. On a width of 800 with margin 16 and snap 32,
    // a low edge at -0.5 goes to 200, 184 and then 160; a high edge at 0.5 goes to 600, 616 and
    // then 640.
    const glm::vec2 pixLo = glm::clamp((lo + 1.0f) * scale - static_cast<float>(margin_), glm::vec2(0.0f),
                                       glm::vec2(size_));
    const glm::vec2 pixHi = glm::clamp((hi + 1.0f) * scale + static_cast<float>(margin_), glm::vec2(0.0f),
                                       glm::vec2(size_));
    const float s = static_cast<float>(snap_);
    Rect r;
    r.min = glm::ivec2(glm::floor(pixLo / s)) * snap_;
    // Rounding up can pass the edge when the size is no multiple of the snap, hence the limit.
    r.max = glm::min(glm::ivec2(glm::ceil(pixHi / s)) * snap_, size_);
    if (r.min.x >= r.max.x || r.min.y >= r.max.y) return;
    Insert(r);
}

void GlowRegions::AddQuad(std::span<const glm::vec3, 4> corners) {
    Take(corners);
    Close();
}

void GlowRegions::AddBox(const glm::mat4& model) {
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f);
        corners[i] = glm::vec3(model * local);
    }
    // Whole faces are clipped, not just the corners, so the points where edges cross a side count
    // as well. One Close after all six gives the box a single rectangle.
    for (const auto& face : kFaces) {
        const glm::vec3 quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        Take(quad);
    }
    Close();
}

void GlowRegions::Insert(Rect r) {
    // Swallow every rectangle the new one overlaps, growing it, until it overlaps none.
    for (bool grew = true; grew;) {
        // The scan restarts after each join, because the grown rectangle may now reach one already
        // passed and erase has invalidated the iterator. Each join removes an entry, so the loop
        // ends.
        grew = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (!Overlap(*it, r)) continue;
            r = Union(r, *it);
            rects_.erase(it);
            grew = true;
            break;
        }
    }
    rects_.push_back(r);
    // A ninth rectangle collapses the list to one, which keeps the entries apart without further
    // joining.
    if (rects_.size() > kMaxRects) {
        Rect all = rects_.front();
        for (const Rect& other : rects_) all = Union(all, other);
        rects_.assign(1, all);
    }
}

}  // namespace app
