#include "game/player/PlayerTemplate.h"

#include "game/level/GameSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/jetpack/JetPack.h"
#include "game/player/CameraFraming.h"
#include "game/player/Player.h"
#include "game/triggers/GroundCollisionCheck.h"

namespace game {

using namespace engine;

namespace {

// Tuning of the body. Segments are light so that a long chain still flies on the jetpack's
// bounded thrust; their joints take the chain's weight easily in tension, but bending hard
// against a limit (a crash, a strike) tears them.
constexpr float kSegmentSpacing = 0.8f;
constexpr float kSegmentMass = 0.02f;
constexpr float kSegmentRadius = 0.3f;
constexpr float kSegmentBreakForce = 80.0f;
constexpr float kSegmentBreakTorque = 5.0f;
constexpr float kSpineMass = 0.4f;
// Relative to the spine's centre: the first segment's head end touches the spine's lower back.
constexpr float kChainHeight = -0.3f;
constexpr float kChainStart = -0.75f;
constexpr float kBodyDrag = 1.0f;
// The jetpack itself glides: the end zone's automatic flight blends only its velocity.
constexpr float kJetPackDrag = 0.1f;
// The jetpack's designer values: with a thrust of 3 the full press lifts a 100-segment body,
// and the end zone's automatic flight goes 2.1 m/s per remaining segment.
constexpr float kThrust = 3.0f;
constexpr float kJetPackMass = 0.4f;

std::shared_ptr<Material> BodyMaterial() {
    static auto m = std::make_shared<Material>("Body", glm::vec4(0.35f, 0.8f, 0.3f, 1.0f));
    return m;
}

void MakeChainJoint(GameObject& segment, Rigidbody* previous) {
    auto& joint = segment.AddComponent<ConfigurableJoint>();
    joint.connectedBody = previous;
    joint.anchor = {0.0f, 0.0f, -kSegmentSpacing * 0.5f};  // the segment's head end
    joint.xMotion = joint.yMotion = joint.zMotion = ConfigurableJointMotion::Locked;
    joint.angularXMotion = joint.angularYMotion = joint.angularZMotion = ConfigurableJointMotion::Limited;
    joint.lowAngularXLimit.limit = -45.0f;
    joint.highAngularXLimit.limit = 45.0f;
    joint.angularYLimit.limit = 45.0f;
    joint.angularZLimit.limit = 45.0f;
    joint.angularXDrive = {0.6f, 0.05f, 20.0f};
    joint.angularYZDrive = {0.6f, 0.05f, 20.0f};
    joint.breakForce = kSegmentBreakForce;
    joint.breakTorque = kSegmentBreakTorque;
    joint.projectionMode = JointProjectionMode::PositionAndRotation;
    joint.projectionDistance = 0.02f;
}

// A segment trails behind the part before it; its forward axis points down the chain, away
// from the head, so the chain grows along it.
void BuildSegment(GameObject& root) {
    root.SetTag("Player");
    root.SetLayer(PlayerTemplate::kBodyLayer);
    root.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    auto& body = root.AddComponent<Rigidbody>();
    body.mass = kSegmentMass;
    body.drag = kBodyDrag;
    body.angularDrag = 2.0f;
    root.AddComponent<SphereCollider>().radius = kSegmentRadius;
    root.AddComponent<MeshRenderer>(PrimitiveShape::Sphere, glm::vec3(kSegmentRadius * 2.4f))
        .SetSharedMaterial(BodyMaterial());
    root.AddComponent<GroundCollisionCheck>();
    MakeChainJoint(root, nullptr);
}

GameObject& Child(GameObject& parent, const char* name, glm::vec3 localPosition) {
    GameObject& child = parent.world().CreateObject(name, &parent);
    child.transform().SetLocalPosition(localPosition);
    return child;
}

ParticleSystem& Flame(GameObject& jetpack, const char* name, float x) {
    GameObject& holder = Child(jetpack, name, {x, -0.35f, 0.0f});
    GameObject& flame = Child(holder, "Flame", {0.0f, 0.0f, 0.0f});
    flame.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // emit downwards
    auto& ps = flame.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.emissionRate = 60.0f;
    ps.startLifetime = 0.25f;
    ps.startSpeed = 3.0f;
    ps.startSize = 0.12f;
    ps.startColor = {1.0f, 0.6f, 0.1f, 1.0f};
    ps.endSizeScale = 0.2f;
    ps.coneAngle = 12.0f;
    return ps;
}

void BuildPlayer(GameObject& root) {
    World& world = root.world();
    auto& player = root.AddComponent<Player>();
    auto& input = root.AddComponent<PlayerInput>();
    input.AddTouchActions();

    GameObject& rig = Child(root, "Ragdoll", {0, 0, 0});
    auto& ragdoll = rig.AddComponent<RagdollController>();
    auto& breakSound = rig.AddComponent<AudioSource>();
    breakSound.playOnAwake = false;
    breakSound.SetClip(GameSounds::Clip("break-apart"));

    GameObject& foot = Child(rig, "FootPlacement", {0, -0.2f, 0});
    auto& footBody = foot.AddComponent<Rigidbody>();
    footBody.isKinematic = true;
    footBody.useGravity = false;

    GameObject& spine = Child(rig, "Spine", {0, 0, 0});
    spine.SetTag("Player_Spine");
    spine.SetLayer(PlayerTemplate::kBodyLayer);
    auto& spineBody = spine.AddComponent<Rigidbody>();
    spineBody.mass = kSpineMass;
    spineBody.drag = kBodyDrag;
    spineBody.angularDrag = 4.0f;
    auto& spineShape = spine.AddComponent<CapsuleCollider>();
    spineShape.radius = 0.35f;
    spineShape.height = 1.0f;
    spine.AddComponent<MeshRenderer>(PrimitiveShape::Capsule, glm::vec3(0.7f, 1.0f, 0.7f))
        .SetSharedMaterial(BodyMaterial());
    spine.AddComponent<GroundCollisionCheck>();
    // Keeps the body upright: angular springs towards the trailing foot's rotation, position free.
    auto& balance = spine.AddComponent<ConfigurableJoint>();
    balance.connectedBody = &footBody;
    balance.angularXDrive = {40.0f, 4.0f, 200.0f};
    balance.angularYZDrive = {40.0f, 4.0f, 200.0f};

    // The eyes sit high on the back of the head, above the jetpack, looking back at the camera
    // that follows the body: a white eyeball, the iris in the eyes' hue, a dark pupil.
    auto eyes = std::make_shared<Material>("Eyes", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    auto eyeWhite = std::make_shared<Material>("EyeWhite", glm::vec4(0.97f, 0.97f, 0.97f, 1.0f));
    auto pupil = std::make_shared<Material>("Pupil", glm::vec4(0.05f, 0.05f, 0.08f, 1.0f));
    for (float x : {-0.12f, 0.12f}) {
        GameObject& eye = Child(spine, "Eye", {x, 0.40f, -0.19f});
        eye.AddComponent<MeshRenderer>(PrimitiveShape::Sphere, glm::vec3(0.19f)).SetSharedMaterial(eyeWhite);
        GameObject& iris = Child(eye, "Iris", {0.0f, 0.01f, -0.07f});
        iris.AddComponent<MeshRenderer>(PrimitiveShape::Sphere, glm::vec3(0.11f)).SetSharedMaterial(eyes);
        GameObject& dot = Child(iris, "Pupil", {0.0f, 0.005f, -0.04f});
        dot.AddComponent<MeshRenderer>(PrimitiveShape::Sphere, glm::vec3(0.05f)).SetSharedMaterial(pupil);
    }
    player.eyesMaterial = eyes;

    GameObject& pack = Child(rig, "JetPack", {0, 0.05f, -0.45f});
    pack.SetLayer(PlayerTemplate::kBodyLayer);
    auto& packBody = pack.AddComponent<Rigidbody>();
    packBody.mass = kJetPackMass;
    packBody.drag = kJetPackDrag;
    packBody.angularDrag = 4.0f;
    pack.AddComponent<BoxCollider>().size = {0.45f, 0.6f, 0.3f};
    pack.AddComponent<MeshRenderer>(PrimitiveShape::Box, glm::vec3(0.45f, 0.6f, 0.3f))
        .SetSharedMaterial(std::make_shared<Material>("JetPack", glm::vec4(0.6f, 0.6f, 0.65f, 1.0f)));
    pack.AddComponent<FixedJoint>().connectedBody = &spineBody;
    auto& hum = pack.AddComponent<AudioSource>();
    hum.loop = true;
    hum.playOnAwake = false;
    hum.SetClip(GameSounds::Clip("engine-hum"));
    auto& jetpack = pack.AddComponent<JetPack>();
    jetpack.thrust = kThrust;
    jetpack.leftThruster = &Flame(pack, "LeftThruster", -0.13f);
    jetpack.rightThruster = &Flame(pack, "RightThruster", 0.13f);

    // Touch steering reaches the jetpack through the player's input actions.
    Ref<JetPack> pilot(&jetpack);
    auto bind = [&](std::string_view action, void (JetPack::*handler)(const CallbackContext&)) {
        input.FindAction(action)->triggered.AddListener([pilot, handler](const CallbackContext& c) {
            if (pilot) (pilot.get()->*handler)(c);
        });
    };
    bind(PlayerInput::kTouchPress, &JetPack::OnTouchPress);
    bind(PlayerInput::kTouchPositionFirst, &JetPack::OnTouchPositionFirst);
    bind(PlayerInput::kTouchPosition, &JetPack::OnTouchPosition);
    bind(PlayerInput::kTouchDelta, &JetPack::OnTouchDeltaPosition);

    // The chain lies behind the spine's lower back; in flight it hangs below the body.
    Rigidbody* previous = &spineBody;
    ConfigurableJoint* last = nullptr;
    for (int i = 0; i < PlayerTemplate::kInitialSegments; ++i) {
        GameObject& segment =
            Child(rig, "Segment", {0, kChainHeight, kChainStart - kSegmentSpacing * static_cast<float>(i)});
        BuildSegment(segment);
        auto* joint = segment.GetComponent<ConfigurableJoint>();
        joint->connectedBody = previous;
        RagdollController::JointDriveController entry;
        entry.Joint = joint;
        ragdoll.RagdollJoints.push_back(entry);
        if (i == 0) {
            // The chain lies behind the standing spine at rest and hangs below it in flight: the
            // first joint swings freely up and down, so hanging is no strain on it.
            joint->angularXMotion = ConfigurableJointMotion::Free;
            ragdoll.firstJointAttachedToMain = joint;
        }
        previous = segment.GetComponent<Rigidbody>();
        last = joint;
    }

    float tailZ =
        kChainStart - kSegmentSpacing * (PlayerTemplate::kInitialSegments - 1) - kSegmentSpacing * 0.5f - 0.3f;
    GameObject& tail = Child(rig, "Tail", {0, kChainHeight, tailZ});
    tail.SetTag("Player");
    tail.SetLayer(PlayerTemplate::kBodyLayer);
    tail.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    auto& tailBody = tail.AddComponent<Rigidbody>();
    tailBody.mass = kSegmentMass;
    tailBody.drag = kBodyDrag;
    tail.AddComponent<SphereCollider>().radius = 0.2f;
    tail.AddComponent<MeshRenderer>(PrimitiveShape::Sphere, glm::vec3(0.4f))
        .SetSharedMaterial(std::make_shared<Material>("Tail", glm::vec4(0.9f, 0.8f, 0.2f, 1.0f)));
    MakeChainJoint(tail, previous);
    auto* tailJoint = tail.GetComponent<ConfigurableJoint>();
    // The tail always hangs at the chain's end, wherever it is put when a segment is added.
    tailJoint->autoConfigureConnectedAnchor = false;
    tailJoint->anchor = {0.0f, 0.0f, -0.3f};
    tailJoint->connectedAnchor = {0.0f, 0.0f, kSegmentSpacing * 0.5f};

    ragdoll.FootPlacement = &footBody;
    ragdoll.JetPackRb = &packBody;
    ragdoll.MainJoint = &spineBody;
    ragdoll.SnakeJoint = PlayerTemplate::Segment();
    ragdoll.CurrLastPart = last;
    ragdoll.TailJoint = tailJoint;

    GameObject& cameraRig = Child(root, "VirtualCamera", {0, 4, -10});
    auto& vcam = cameraRig.AddComponent<VirtualCamera>();
    vcam.follow = &spine;
    vcam.lookAt = &spine;
    vcam.followOffset = {0.0f, 3.0f, -11.0f};
    player.virtualCamera = &vcam;
    // The offset says where the body is seen from; the framing says how far and at what.
    auto& framing = cameraRig.AddComponent<CameraFraming>();
    framing.virtualCamera = &vcam;
    framing.body = &ragdoll;
    framing.anchor = &Child(root, "CameraAnchor", {0, 0, 0});
    framing.focus = &Child(root, "CameraFocus", {0, 0, 0});
    player.cameraOffsetOnCompletion = {7.0f, 5.0f, -9.0f};
    player.ragdollController = &ragdoll;
    // The body's parts never push each other: the joints keep them in place, and at rest the
    // jetpack sits where the first segment lies, a contact the joints could only fight.
    world.System<PhysicsWorld>().IgnoreLayerCollision(PlayerTemplate::kBodyLayer, PlayerTemplate::kBodyLayer);
}

}  // namespace

TemplateRef PlayerTemplate::Segment() {
    static TemplateRef segment = MakeTemplate("Segment", BuildSegment);
    return segment;
}

TemplateRef PlayerTemplate::Player() {
    static TemplateRef player = MakeTemplate("Player", BuildPlayer);
    return player;
}

void PlayerTemplate::Register() {
    Resources::Register("Player", Player());
    Resources::Register("Segment", Segment());
}

}  // namespace game
