#include "engine/content/EngineComponents.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"

namespace engine::content {

namespace {

template <class C>
void ColliderFields(ComponentTypeBuilder<C>& b) {
    b.Field("isTrigger", &C::isTrigger).Field("center", &C::center).Field("friction", &C::friction);
}

// Each spawn gets its own material, so a strip that lights up lights up alone.
Material& OwnMaterial(MeshRenderer& r) {
    if (r.sharedMaterial() == Material::Default()) r.SetSharedMaterial(std::make_shared<Material>(r.name()));
    return *r.sharedMaterial();
}

}  // namespace

void RegisterEngineComponents() {
    static bool done = false;
    if (done) return;
    done = true;

    ComponentRegistry::Register<MeshRenderer>("MeshRenderer")
        .Field("shape", &MeshRenderer::shape)
        .Field("size", &MeshRenderer::size)
        .Property<glm::vec4>("color", [](MeshRenderer& r, const glm::vec4& c) { OwnMaterial(r).color = c; })
        .Property<glm::vec4>("emissionColor",
                             [](MeshRenderer& r, const glm::vec4& c) { OwnMaterial(r).emissionColor = c; })
        .Property<bool>("emission", [](MeshRenderer& r, const bool& on) {
            if (on)
                OwnMaterial(r).EnableKeyword(Material::kEmission);
            else
                OwnMaterial(r).DisableKeyword(Material::kEmission);
        });

    auto box = ComponentRegistry::Register<BoxCollider>("BoxCollider").Field("size", &BoxCollider::size);
    ColliderFields(box);
    auto sphere =
        ComponentRegistry::Register<SphereCollider>("SphereCollider").Field("radius", &SphereCollider::radius);
    ColliderFields(sphere);
    auto capsule = ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider")
                       .Field("radius", &CapsuleCollider::radius)
                       .Field("height", &CapsuleCollider::height)
                       .Field("direction", &CapsuleCollider::direction);
    ColliderFields(capsule);

    ComponentRegistry::Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic);

    ComponentRegistry::Register<FixedJoint>("FixedJoint")
        .Field("connectedBody", &FixedJoint::connectedBody)
        .Field("breakForce", &FixedJoint::breakForce)
        .Field("breakTorque", &FixedJoint::breakTorque);

    ComponentRegistry::Register<LineRenderer>("LineRenderer")
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("width", &LineRenderer::width)
        .Field("color", &LineRenderer::color)
        .Property<std::vector<glm::vec3>>(
            "positions", [](LineRenderer& l, const std::vector<glm::vec3>& points) { l.SetPositions(points); });

    ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("worldSpace", &ParticleSystem::worldSpace);

    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("size", &SpriteRenderer::size);

    ComponentRegistry::Register<TextLabel>("TextLabel")
        .Field("text", &TextLabel::text)
        .Field("size", &TextLabel::size)
        .Field("color", &TextLabel::color)
        .Field("offset", &TextLabel::offset);

    ComponentRegistry::Register<AudioSource>("AudioSource")
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Property<std::string>("clip",
                               [](AudioSource& s, const std::string& name) { s.SetClip(AudioClips::Find(name)); })
        .Property<float>("volume", [](AudioSource& s, const float& v) { s.SetVolume(v); });
}

}  // namespace engine::content
