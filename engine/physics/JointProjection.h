#pragma once
#include "engine/physics/DriveConstraint.h"
#include "engine/physics/Joint.h"

#include <cstdint>
#include <vector>

namespace engine {

// Bit i set: axis i of the layout (linear X, Y, Z, then angular X, Y, Z) is locked.
uint8_t LockedAxes(const JointLayout& layout);
inline bool AxisLocked(uint8_t lockedAxes, int axis) { return (lockedAxes >> axis & 1) != 0; }
constexpr uint8_t kLinearAxes = 0b000111, kAngularAxes = 0b111000;

// Puts the far body of a joint back in place once it has drifted further than `distance` along
// the joint's locked linear axes (and, when all angular axes are locked, turned further than
// `angleDegrees`). `moveOwn`: the joint's own body is the far one; `lockedAxes` as LockedAxes.
void ProjectJointPosition(DriveConstraint& c, bool moveOwn, uint8_t lockedAxes, float distance, float angleDegrees);

// One joint of a chain in which each joint shares a body with the next.
struct ChainJoint {
    DriveConstraint* constraint;
    bool ownIsNext;    // the joint's own body is the one it shares with the next joint
    bool anchorsMeet;  // all three linear axes locked
    btVector3* impulseSum;  // where the impulses the projection puts on the own body add up; may be null
};

// A chain of joints and the room its velocity projection works in, kept from step to step so that
// projecting allocates nothing.
class ChainProjection {
public:
    ChainProjection();
    explicit ChainProjection(const std::vector<ChainJoint>& joints);
    ChainProjection(ChainProjection&&) noexcept;
    ChainProjection& operator=(ChainProjection&&) noexcept;
    ~ChainProjection();

    // Makes the velocities of the chain consistent with its joints: the impulses at the anchors
    // that leave no relative velocity at any of them, found together (a block-tridiagonal solve,
    // one block per joint) and applied to both bodies of each joint. That is the projection of the
    // velocities onto the joints that changes the kinetic energy least: it never adds energy, and
    // it carries the load the iterative solver left behind. Each joint's impulse on its own body
    // is added to its impulseSum.
    //
    // The elimination's factors depend only on where the anchors sit on the bodies, the bodies'
    // inverse masses and inertias; they are kept and used again, joint by joint from the first,
    // while all of those are the same to the bit (as between the end of one step and the solve of
    // the next, for the bodies that nothing has moved).
    void ProjectVelocities();

private:
    struct Row;
    size_t FirstMoved();
    void Factor(size_t from);
    std::vector<Row> rows_;
    bool factored_ = false;  // the rows' factors are those of their key
};

}  // namespace engine
