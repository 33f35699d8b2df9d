#pragma once
// The simulation side of PhysicsWorld: Bullet objects and what each component last gave them.
// Only engine/physics sources include this header.
#include "engine/physics/Collider.h"
#include "engine/physics/DriveConstraint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/JointProjection.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RecordPool.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace engine {

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

struct BodyRecord;
struct ColliderRecord;
struct JointRecord;

// Set as the user pointer of every Bullet collision object, so the broadphase filter and the
// contact pass can find their way back.
struct ProxyInfo {
    BodyRecord* body = nullptr;          // the body it moves with; null for static colliders
    ColliderRecord* collider = nullptr;  // set for a collider's own collision object
    int layer = 0;
    bool trigger = false;
};

// The fields are in the order the per-step passes read them: what every pass looks at comes first,
// so a record that has nothing new costs a cache line or two.
struct ColliderRecord {
    Collider* owner = nullptr;
    BodyRecord* body = nullptr;  // the body it belongs to, null when static
    // Own collision object: static colliders and triggers. Solid colliders of a body are part of
    // the body's shape instead.
    std::unique_ptr<btCollisionObject> object;
    uint64_t version = ~0ull;
    bool membershipDirty = true;
    bool onBodyObject = false;  // on the body's own object, not a child's
    bool builtTrigger = false;
    bool inWorld = false;
    // The concrete kind of the component and its shape fields as they were when the shape was
    // last found to be `built`: while they, the scale and everything else stay, nothing needs a look.
    enum class Form : uint8_t { Other, Box, Sphere, Capsule };
    Form form = Form::Other;
    int builtLayer = 0;
    float objectFriction = 0.0f;  // as set on the own collision object
    struct ShapeFields {
        glm::vec3 size{0.0f};
        float radius = 0.0f, height = 0.0f;
        int direction = 0;
    };
    ShapeFields fields;
    // As last built: the shape, the trigger flag (above) and the placement of the shape relative to
    // the object of its body (or to the world for static colliders), and the transform version then.
    glm::vec3 builtCenter{0.0f};
    glm::vec3 scale{1.0f};        // world scale of the collider's object
    glm::vec3 shapeOffset{0.0f};  // the shape's centre in its object's frame, world units
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    ColliderShape built;
    float volume = 0.0f;

    uint64_t id = 0;
    ProxyInfo proxy;
    std::unique_ptr<btCollisionShape> shape;

    ~ColliderRecord() { object.reset(); }  // the object before the shape it points at
};

struct BodyRecord {
    Rigidbody* owner = nullptr;
    Transform* transform = nullptr;  // the owner's, kept so the passes need not look at the component
    std::unique_ptr<btRigidBody> body;
    // Transform version right after our own last write.
    uint64_t version = ~0ull;
    bool inWorld = false;
    bool shapeDirty = true;
    bool framesDirty = false;  // centre of mass moved: joints re-place their frames (listed in framesMoved)
    // Settings as applied to Bullet.
    bool useGravity = true, isKinematic = false;
    bool kinematicMoved = false;
    int layer = 0;
    float mass = -1.0f, drag = -1.0f, angularDrag = -1.0f, dampingStep = -1.0f;
    float friction = 0.0f;  // as set on the Bullet body
    ProxyInfo proxy;  // next to what the broadphase filter reads of the body
    std::vector<ColliderRecord*> solids;    // in creation order
    std::vector<ColliderRecord*> triggers;  // own collision objects that follow the body
    glm::vec3 centerOfMass{0.0f};  // in the object's frame, world units
    // Placement right after our own last write.
    glm::vec3 writtenPosition{0.0f};
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Motion at the start of the step, for the contact notices' relative velocity.
    glm::vec3 stepVelocity{0.0f}, stepAngularVelocity{0.0f}, stepCenter{0.0f};

    std::vector<JointRecord*> joints;  // joints that use this body, either end
    uint64_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;

    ~BodyRecord() { body.reset(); }  // the body before the shapes it points at

    bool dynamic() const { return !isKinematic; }
    btTransform ObjectToBody(glm::vec3 position, glm::quat rotation) const;
};

// Laid out by the per-step passes, a cache line or a few each: what all of them read first, then
// what the step leaves for judging the breaks, then the component's fields as the joint pass last
// saw them; what only linking and changes read comes last.
struct alignas(64) JointRecord {
    Joint* owner = nullptr;
    std::unique_ptr<DriveConstraint> constraint;
    BodyRecord* own = nullptr;
    BodyRecord* connected = nullptr;  // null: tied to the world
    // The first simulated body on the joint's object, as found when the set of bodies was at
    // version ownLookedUp.
    BodyRecord* ownBody = nullptr;
    uint64_t ownLookedUp = ~0ull;
    // The concrete kind of the component, and the fields of a ConfigurableJoint its layout was
    // last made from: while they stay, so does the layout.
    enum class Form : uint8_t { Other, Fixed, Configurable };
    Form form = Form::Other;
    uint8_t lockedAxes = 0;  // of the layout (see LockedAxes)
    bool driven = false;     // the constraint has a drive on
    bool projecting = false;  // as applied to the constraint's linear error correction
    bool broken = false;      // judged broken this step, removed after the notices
    float projectionDistance = 0.0f, projectionAngle = 0.0f;  // as seen (below), next to the rest Project reads

    btVector3 driveTorque{0, 0, 0};        // what the drives put on this body in the step
    btVector3 projectionImpulse{0, 0, 0};  // what the velocity projections of the step put on this body
    // The anchor in the own body's frame as the constraint's frame A turns it (the frame's basis
    // transposed, times its origin): the lever of the joint's torque, before the solve turns it.
    btVector3 frameLever{0, 0, 0};
    btJointFeedback feedback{};
    glm::vec3 force{0.0f}, torque{0.0f};

    // A joint component's fields from `anchor` to `projectionAngle`, and a ConfigurableJoint's from
    // `axis` to `angularYZDrive`, in the components' order and types, so that each run is copied
    // and compared as one block of bytes (MirrorsFieldsOf checks the offsets). Between the joint
    // pass and the notices no game code runs: the passes of the step read the settings here.
    struct Fields {
        glm::vec3 anchor, connectedAnchor;
        bool autoConfigureConnectedAnchor;
        float breakForce, breakTorque;
        bool enableCollision;
        JointProjectionMode projectionMode;
        float projectionDistance, projectionAngle;
    };
    struct ConfigurableFields {
        glm::vec3 axis, secondaryAxis;
        ConfigurableJointMotion x, y, z, angularX, angularY, angularZ;
        float linearLimit, lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;
        JointDrive angularXDrive, angularYZDrive;
    };
    Fields seen{};
    ConfigurableFields seenConfigurable{};
    Ref<Rigidbody> seenConnected;  // holds the token, so no other target's handle can look the same
    static bool MirrorsFieldsOf(const Joint& joint);

    Rigidbody* connectedComponent = nullptr;
    bool enableCollision = false;
    // The drives as last handed to the constraint (appliedX, appliedYZ below), under the layout of
    // then; handed again only when they or the layout change.
    bool appliedDrives = false, drivesCurrent = false;
    bool warnedUnlinked = false;
    // What the joint pass compares with the component when something changed.
    glm::vec3 anchor{0.0f}, connectedAnchor{0.0f};
    JointDrive appliedX, appliedYZ;
    struct LayoutFields {
        glm::vec3 axis{0.0f}, secondaryAxis{0.0f};
        ConfigurableJointMotion x{}, y{}, z{}, angularX{}, angularY{}, angularZ{};
        float linearLimit = 0.0f, lowAngularXLimit = 0.0f, highAngularXLimit = 0.0f, angularYLimit = 0.0f,
              angularZLimit = 0.0f;
        bool operator==(const LayoutFields&) const = default;
    };
    LayoutFields layoutFields;

    uint64_t id = 0;
    JointLayout layout;
    glm::quat basis{1.0f, 0.0f, 0.0f, 0.0f};  // the joint frame on its own object, from the layout's axes
    // Rotation of this body relative to the connected one (or the world) when the joint linked:
    // the rest the drives pull towards and the zero of the angular limits.
    glm::quat restRelative{1.0f, 0.0f, 0.0f, 0.0f};
    // The bases of the constraint's frames, from those two: the frames' origins move with scale
    // and centre of mass, their bases only with a new link or layout.
    btMatrix3x3 frameBasisA, frameBasisB;
};

struct PhysicsWorld::Impl {
    explicit Impl(World& world);
    ~Impl();

    World& world;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;

    // Each in creation order of the components, kept in pools that outlive the lists.
    RecordPool<BodyRecord> bodyPool;
    RecordPool<ColliderRecord> colliderPool;
    RecordPool<JointRecord> jointPool;
    std::vector<RecordPool<BodyRecord>::Ptr> bodies;
    std::vector<RecordPool<ColliderRecord>::Ptr> colliders;
    std::vector<RecordPool<JointRecord>::Ptr> joints;
    uint64_t nextId = 0;
    uint64_t bodySetVersion = 0;  // moves whenever a body enters or leaves
    std::vector<BodyRecord*> framesMoved;  // bodies whose framesDirty the joint pass clears

    std::array<uint32_t, kLayerCount> layerMask{};  // bit b of entry a: layers a and b meet
    bool filterDirty = false;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    int solverIterations = 10;
    uint64_t steps = 0;
    bool delivering = false;
    bool projectionDirty = true;
    struct ProjectionEdge {
        JointRecord* joint;
        bool moveOwn;  // the joint's own body is the far one
    };
    std::vector<ProjectionEdge> projectionOrder;
    // The projecting joints again, as chains in which each joint shares a body with the next
    // (a joint of a branching body stands alone), for the velocity projection.
    struct ChainLink {
        JointRecord* joint;
        bool ownIsNext;  // the joint's own body is the one it shares with the next link
    };
    std::vector<std::vector<ChainLink>> projectionChains;
    std::vector<ChainProjection> chainProjections;  // the same chains, as the velocity projection takes them
    // What building the order works in, kept so that a rebuild allocates only for what grew.
    struct ProjectionScratch {
        std::vector<JointRecord*> edges;
        std::vector<BodyRecord*> nodes;
        std::vector<std::vector<JointRecord*>> adjacent;  // by node
        std::vector<std::vector<size_t>> incident;        // by node
        std::vector<char> ownsEdge, visited, used;
        std::vector<size_t> queue;
        std::vector<ChainJoint> chainJoints;
        // `lists` as `count` empty lists, each keeping the room it had.
        template <class T>
        static std::vector<std::vector<T>>& Lists(std::vector<std::vector<T>>& lists, size_t count) {
            if (lists.size() < count) lists.resize(count);
            for (size_t i = 0; i < count; ++i) lists[i].clear();
            return lists;
        }
    } projectionScratch;

    // Contacts touching after the previous step, by collider ids (lower first), sorted.
    std::vector<std::pair<uint64_t, uint64_t>> touching;

    // ---- registration (PhysicsWorld.cpp)
    template <class R, class C>
    R& Add(RecordPool<R>& pool, std::vector<typename RecordPool<R>::Ptr>& list, C& owner);
    void RemoveBody(BodyRecord& b);
    void RemoveCollider(ColliderRecord& c);
    void RemoveJoint(JointRecord& j);
    void RefreshProxy(btCollisionObject& object, bool isBody);

    // ---- bodies and colliders (PhysicsBodies.cpp)
    void SyncColliders();
    void SyncCollider(ColliderRecord& c);
    void SyncBodies(float step);
    void ResolveMembership(ColliderRecord& c);
    void BuildColliderShape(ColliderRecord& c, glm::vec3 scale);
    void PlaceStandalone(ColliderRecord& c);
    void RebuildBodyShape(BodyRecord& b);
    void ApplyMass(BodyRecord& b);
    void Teleport(BodyRecord& b, glm::vec3 position, glm::quat rotation);
    void AddBodyToWorld(BodyRecord& b);
    void RemoveBodyFromWorld(BodyRecord& b);
    void WriteBack();
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // freed once no body uses them
    void FollowBody(BodyRecord& b);

    // ---- joints (PhysicsJoints.cpp)
    void SyncJoints(float step);     // and applies the drives
    void SyncJoint(JointRecord& j);  // the whole look, for a joint of which something changed
    bool LinkJoint(JointRecord& j, BodyRecord* own, BodyRecord* connected);
    void SetJointLayout(JointRecord& j, const JointLayout& layout);
    // Hands the joint's frames to its constraint; unless `always`, only when they differ from its own.
    void PlaceJointFrames(JointRecord& j, bool always);
    void ApplyJointLayout(JointRecord& j);
    void ApplyProjectionMode(JointRecord& j);
    void UnlinkJoint(JointRecord& j);
    struct Break {
        Ref<Joint> joint;
        float threshold = 0.0f;
    };
    std::vector<Break> JudgeBreaks(float step);
    void ProjectChainVelocities();
    void Project();
    void ProjectVelocities(size_t chain);  // of projectionChains
    void BuildProjectionOrder();

    // ---- contacts (PhysicsContacts.cpp)
    // One new contact pair, as found after the step; side a is the one created first.
    struct Side {
        Ref<Collider> collider;
        Ref<Rigidbody> body;
        Ref<GameObject> object;
        std::string tag;
        int layer = 0;
        uint64_t serial = 0;
        uint64_t colliderId = 0;
        glm::vec3 velocity{0.0f};  // at the contact point
    };
    struct Notice {
        bool trigger = false;
        Side a, b;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f, 1.0f, 0.0f};  // from b towards a
        float impulse = 0.0f;
    };
    // One point of a manifold, as the contact pass needs it; the rest is read from the manifold's
    // own point for the pair's deepest only.
    struct ContactPoint {
        const btManifoldPoint* point;
        float distance;
        float impulse;
        bool touching;
        bool flipped;  // the colliders' order in the key is the manifold's the other way round
    };
    // The points that follow one another with the same pair of colliders (the one with the lower
    // id first): points[begin, end).
    struct ContactRun {
        std::pair<uint64_t, uint64_t> key;
        ColliderRecord* first;
        ColliderRecord* second;
        uint32_t begin, end;
    };
    // Kept between steps so that the contact pass allocates nothing once it has its sizes.
    struct ContactScratch {
        std::vector<ContactPoint> points;
        std::vector<ContactRun> runs;
        std::vector<std::pair<uint64_t, uint64_t>> touching;
    } contactScratch;
    std::vector<Notice> notices;  // of the step, from CollectContacts to Deliver
    // Calls `call` on each component the object has now that is active and enabled when its turn
    // comes; the list is taken first, so a call may add or destroy components. One buffer serves
    // every object (a call that delivers again meanwhile gets a buffer of its own).
    template <class Call>
    void CallComponents(GameObject& object, Call call) {
        std::vector<Ref<Component>> targets = std::move(componentScratch);
        for (auto& c : object.components()) targets.emplace_back(c.get());
        for (auto& t : targets)
            if (t && t->isActiveAndEnabled()) call(*t);
        targets.clear();
        componentScratch = std::move(targets);
    }
    std::vector<Ref<Component>> componentScratch;
    void CollectContacts();
    void Deliver();
    void ForgetContacts(uint64_t colliderId);
};

}  // namespace engine
