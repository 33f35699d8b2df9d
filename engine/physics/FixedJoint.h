#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Holds two bodies in the placement they had when the joint linked.
class FixedJoint : public Joint {
public:
    JointLayout Layout() const override;
};

}  // namespace engine
