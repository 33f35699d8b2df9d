/*
 * Fills the component registry with the engine's own types, so that templates can name them.
 * Register stores how to add and make each type and runs its DeclareFields, so this has to happen
 * before a template using these names is compiled.
 */
#include "engine/content/EngineComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"

namespace engine::content {

void RegisterEngineComponents() {
    // Later calls return at once, so entries that were registered again under these names in the
    // meantime are not overwritten.
    static bool done = false;
    if (done) return;
    done = true;

    // One line per type; each type declares its designer fields in its own .cpp (DeclareFields).
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    // The string is what a component's "type" key must match in a template, so renaming it breaks
    // files that use it.
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<FixedJoint>("FixedJoint");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<TextLabel>("TextLabel");
    ComponentRegistry::Register<AudioSource>("AudioSource");
}

}  // namespace engine::content
