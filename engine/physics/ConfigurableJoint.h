#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// A limit in metres (linear) or degrees (angular).
struct SoftJointLimit {
    float limit = 0.0f;
};

// A joint whose six axes are each locked, limited or free, with spring drives that pull the
// angular axes back towards the rotation the bodies had when the joint linked.
class ConfigurableJoint : public Joint {
public:
    glm::vec3 axis{1.0f, 0.0f, 0.0f};           // the joint's X axis, on this object
    glm::vec3 secondaryAxis{0.0f, 1.0f, 0.0f};  // the joint's Y axis, on this object
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;        // each limited linear axis may move this far either way
    SoftJointLimit lowAngularXLimit;   // degrees, usually negative
    SoftJointLimit highAngularXLimit;  // degrees
    SoftJointLimit angularYLimit;      // degrees either way, below 90
    SoftJointLimit angularZLimit;      // degrees either way
    JointDrive angularXDrive;
    JointDrive angularYZDrive;

    JointLayout Layout() const override;
    bool Drives(JointDrive& angularX, JointDrive& angularYZ) const override;
};

}  // namespace engine
