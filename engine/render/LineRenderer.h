#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/render/Renderer.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

// A polyline of points drawn as a flat band facing the camera (the laser beam is two points).
// Points are in world space, or in this object's local space when useWorldSpace is off.
class LineRenderer : public Renderer {
public:
    // Its designer fields, declared in LineRenderer.cpp.
    static void DeclareFields(content::ComponentFields<LineRenderer> fields);

    bool useWorldSpace = true;
    float width = 0.1f;
    glm::vec4 color{1.0f};

    // A fresh line has two points, (0, 0, 0) and (0, 0, 1).
    int positionCount() const { return static_cast<int>(points_.size()); }
    // Keeps the first points; added points start at the origin.
    void SetPositionCount(int count);
    // Index in 0 .. positionCount - 1.
    glm::vec3 GetPosition(int index) const;
    void SetPosition(int index, glm::vec3 position);
    void SetPositions(std::vector<glm::vec3> positions) { points_ = std::move(positions); }
    const std::vector<glm::vec3>& positions() const { return points_; }

    // Point `index` in world space, whichever space the points are kept in.
    glm::vec3 WorldPosition(int index) const;

private:
    std::vector<glm::vec3> points_{glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
};

}  // namespace engine
