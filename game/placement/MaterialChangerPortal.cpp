/*
 * Recolours the body step by step after its first touch of the portal. OnTriggerEnter starts one
 * coroutine, which paints the main joint, then each entry of the body's joint list, then the tail,
 * with a wait between steps. The body can change or vanish during a wait, so the coroutine holds
 * it by reference and compares its joint list with a snapshot before going on. A missing material
 * or renderer at the head or tail is logged and ends the wave.
 */
#include "game/placement/MaterialChangerPortal.h"

#include "engine/content/ComponentFields.h"
#include "engine/core/Log.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/placement/PortalMaterials.h"
#include "game/player/Player.h"

#include <vector>

namespace game {

namespace {

engine::Renderer* RendererOf(engine::Component* part) {
    return part ? part->GetComponent<engine::Renderer>() : nullptr;
}

// The chain as the walk started it: a joint added, lost or dropped since then is a change.
std::vector<const engine::ConfigurableJoint*> Snapshot(const RagdollController& body) {
    // Keeps the list's order and its null entries, so a reordered list also counts as changed. The
    // pointers serve for comparison only.
    std::vector<const engine::ConfigurableJoint*> joints;
    joints.reserve(body.RagdollJoints.size());
    for (const auto& entry : body.RagdollJoints) joints.push_back(entry.Joint.get());
    return joints;
}

}  // namespace

void MaterialChangerPortal::OnTriggerEnter(const engine::TriggerContact& other) {
    if (isTriggered) return;
    if (!other.CompareTag("Player_Spine") && !other.CompareTag("Player")) return;
    StartRoutine(ChangeMaterialCoroutine());
    // Set whether or not the wave gets anywhere: if the coroutine ends early, a later touch does
    // not start another.
    isTriggered = true;
}

engine::Routine MaterialChangerPortal::ChangeMaterialCoroutine() {
    Player* player = Player::instance;
    engine::Ref<RagdollController> body(player ? player->ragdollController.get() : nullptr);
    if (!body) co_return;
    // Checked before anything is painted, so a portal without a material leaves the body as it
    // was.
    if (!material) {
        engine::Log::Error("MaterialChangerPortal on '" + name() + "': no material to give the body");
        co_return;
    }
    engine::Renderer* head = RendererOf(body->MainJoint.get());
    if (!head) {
        engine::Log::Error("MaterialChangerPortal: the main joint has no renderer");
        co_return;
    }
    head->SetSharedMaterial(material);
    co_await engine::WaitForSeconds(kStepSeconds);

    // The body may have gone during the wait, and Snapshot dereferences it.
    if (!body) co_return;
    // The walk goes over the live list; any change to it during a wait ends the wave there.
    // Every step of the walk, the one past the last entry included, checks the list first.
    const auto walked = Snapshot(*body);
    auto changed = [&] { return !body || Snapshot(*body) != walked; };
    // The check comes before the end test and the indexing. An unchanged list has the length of
    // walked, so i is in range below. With ten rendered joints, the head changes at once, the
    // joints from 0.2 to 2.0 seconds, and the tail at about 2.2.
    for (size_t i = 0;; ++i) {
        if (changed()) {
            engine::Log::Error(
                "MaterialChangerPortal: the body's joint list changed during the material wave; the wave stops");
            co_return;
        }
        if (i == walked.size()) break;
        // A joint without a renderer is passed over with no wait, so it leaves no pause in the
        // wave.
        if (engine::Renderer* r = RendererOf(body->RagdollJoints[i].Joint.get())) {
            r->SetSharedMaterial(material);
            co_await engine::WaitForSeconds(kStepSeconds);
        }
    }
    // There is no wait between the last check and this line, so body is still valid here.
    engine::Renderer* tail = RendererOf(body->TailJoint.get());
    if (!tail) {
        engine::Log::Error("MaterialChangerPortal: the tail joint has no renderer");
        co_return;
    }
    tail->SetSharedMaterial(material);
}

void MaterialChangerPortal::DeclareFields(engine::content::ComponentFields<MaterialChangerPortal> fields) {
    fields.Property<std::string>("material", [](MaterialChangerPortal& p, const std::string& name) {
        // An unknown name leaves the material null; the coroutine reports that again when the
        // portal is touched.
        p.material = PortalMaterials::Find(name);
        if (!p.material) engine::Log::Error("MaterialChangerPortal: no portal material named '" + name + "'");
    });
}

}  // namespace game
