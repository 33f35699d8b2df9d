#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <cmath>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

namespace app {

// The parts of the screen a glow can reach: rectangles in pixels round each glowing thing's
// picture, widened by the blur's reach, overlapping ones joined, so the glow passes run only
// there. Each shape goes in as the world points that bound it; a shape with points on both sides
// of the camera cannot be bounded on the screen and takes the whole of it, one wholly behind the
// camera or off the screen takes nothing.
class GlowRegions {
public:
    struct Rect {
        glm::ivec2 min{0}, max{0};  // pixels, max exclusive; (0, 0) is the bottom left
        bool operator==(const Rect&) const = default;
    };

    // `margin` pixels round every shape; rectangles snap outwards to multiples of `snap`.
    GlowRegions(const glm::mat4& viewProj, glm::ivec2 size, int margin, int snap);

    // A flat quad, its corners in order round it.
    void AddQuad(std::span<const glm::vec3, 4> corners);
    // The unit box (corners at +-0.5) through `model`.
    void AddBox(const glm::mat4& model);

    // Pairwise apart; more than `maxRects` are joined into their common bounds.
    const std::vector<Rect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }

    static constexpr size_t kMaxRects = 8;

private:
    void Clip(std::vector<glm::vec4>& polygon);
    void Take(std::span<const glm::vec3> polygon);  // widens the open shape's bounds
    void Close();                                    // its rectangle, when any of it showed
    void Insert(Rect r);

    glm::mat4 viewProj_;
    glm::ivec2 size_;
    int margin_, snap_;
    std::vector<Rect> rects_;
    glm::vec2 lo_{INFINITY}, hi_{-INFINITY};  // the open shape's bounds in normalised device units
    std::vector<glm::vec4> clip_, scratch_;   // polygons in clip space, kept for their memory
};

}  // namespace app
