#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Rigidbody;
class ConfigurableJoint;
class AudioSource;
}  // namespace engine

namespace game {

// The player's body: a spine carried by the jetpack and a chain of segments on breakable joints,
// ending in a tail piece. Damage is physical: the engine breaks an overloaded joint by itself,
// and a chain entry whose joint reads as missing marks where the chain was cut.
class RagdollController : public engine::Component {
public:
    // One entry of the chain: a segment's joint (towards the previous segment or the spine) and
    // the break thresholds it was built with.
    struct JointDriveController {
        engine::Ref<engine::ConfigurableJoint> Joint;
        engine::Ref<engine::Rigidbody> JointRigidbody;
        float BreakForce = 0.0f;
        float BreakTorque = 0.0f;

        void SetInitialValues();
        template <class V>
        void Fields(V& v) {
            v("Joint", Joint);
            v("JointRigidbody", JointRigidbody);
            v("BreakForce", BreakForce);
            v("BreakTorque", BreakTorque);
        }
    };

    int JointCheckCount = 2;
    engine::Ref<engine::Rigidbody> FootPlacement;
    engine::Ref<engine::Rigidbody> JetPackRb;
    engine::Ref<engine::Rigidbody> MainJoint;
    engine::TemplateRef SnakeJoint;
    std::vector<JointDriveController> RagdollJoints;
    engine::Ref<engine::ConfigurableJoint> CurrLastPart;
    engine::Ref<engine::ConfigurableJoint> TailJoint;
    engine::Ref<engine::ConfigurableJoint> firstJointAttachedToMain;

    void CheckNullJoints();
    void AddNewJoint();
    void PlayCollectionEffect();
    void RemoveJoint();
    void CheckHealth(bool isSpine);
    void MakeInvincible();
    void LevelLostEffect();
    engine::Routine PlayWaveEffect();
    engine::Routine ScalePart(engine::Ref<engine::GameObject> part, float maxScaleX, float maxScaleY, float duration);

    void Start() override;
    void Update() override;

private:
    void AttachNewSegment();
    std::pair<std::shared_ptr<const std::vector<engine::Ref<engine::GameObject>>>, size_t> WaveParts();
    std::shared_ptr<std::vector<engine::Ref<engine::GameObject>>> waveParts_;
    engine::Ref<engine::AudioSource> ragdollAudio;
};

}  // namespace game
