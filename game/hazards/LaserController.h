#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

namespace engine {
class LineRenderer;
}

namespace game {

// Sweeps a two-point laser beam back and forth as a triangle wave of the game clock: a vertical
// beam along X (moveInX), a horizontal one along Y (moveInY, which wins when both are set).
// Coordinates are in the line's own point space; each point keeps its depth.
class LaserController : public engine::Component {
public:
    // Its designer fields, declared in LaserController.cpp.
    static void DeclareFields(engine::content::ComponentFields<LaserController> fields);

    float speed = 5.0f;
    float maxYAmplitude = 1.0f;
    float minYAmplitude = 1.0f;
    float maxXAmplitude = 1.0f;
    float minXAmplitude = 1.0f;
    bool moveInX = true;
    bool moveInY = true;

    // lo at a clock of 0, hi after (hi - lo) / speed seconds, lo again after twice that.
    static float Sweep(double clock, float speed, float lo, float hi);

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::LineRenderer> lineRenderer;
};

}  // namespace game
