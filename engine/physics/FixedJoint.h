#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/physics/Joint.h"

namespace engine {

// Holds two bodies in the placement they had when the joint linked.
class FixedJoint : public Joint {
public:
    // Its designer fields, declared in Joint.cpp.
    static void DeclareFields(content::ComponentFields<FixedJoint> fields);

    JointLayout Layout() const override;
};

}  // namespace engine
