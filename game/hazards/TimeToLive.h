#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

namespace game {

// Removes its object a fixed time after the object's first frame.
class TimeToLive : public engine::Component {
public:
    // Its designer fields, declared in TimeToLive.cpp.
    static void DeclareFields(engine::content::ComponentFields<TimeToLive> fields);

    float timeToLive = 1.0f;

    void DestroyGO();
    void Start() override;
};

}  // namespace game
