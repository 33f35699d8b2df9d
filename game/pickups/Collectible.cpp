/*
 * Runs a pickup from its random looks to its removal. Start dresses it with a figure and a prop
 * and takes the body's main joint as target; Update then waits until that joint is near and pulls
 * the pickup to it with growing speed. A touch by a tagged body part credits the player, hides the
 * figure and starts a routine that floats a face up and finally destroys the pickup. Two flags
 * carry the state between these steps: startedAttracting keeps the pull going once begun, and
 * isTriggered ends both the pull and further touches.
 */
#include "game/pickups/Collectible.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ComponentFields.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/level/LevelRole.h"
#include "game/pickups/EmojiManager.h"
#include "game/player/Player.h"

#include <string>

namespace game {

using engine::GameObject;

namespace {

// Added to magnetSpeed per second of pull: a pickup that starts at 10 moves at 12 after one
// second.
constexpr float kMagnetAcceleration = 2.0f;
constexpr float kDeathEmojiSeconds = 2.0f;
constexpr float kDeathEmojiRise = 3.0f;
constexpr float kDeathEmojiLinger = 1.0f;

bool LevelOver() {
    GameManager* gm = GameManager::instance;
    // With no GameManager the level counts as still running, so pickups work without one.
    return gm && (gm->isLevelEnd || gm->isLevelLost);
}

// Follows the first child three times, which in the built figures means Body, Head, Crown. Returns
// null if the chain is shorter. A child placed ahead of these in a figure would change where the
// prop hangs.
GameObject* AttachmentNode(GameObject& figure) {
    GameObject* node = &figure;
    for (int depth = 0; depth < 3; ++depth) {
        if (node->children().empty()) return nullptr;
        node = node->children().front();
    }
    return node;
}

}  // namespace

void Collectible::Awake() { audioSource = GetComponent<engine::AudioSource>(); }

void Collectible::Start() { DressUp(); }

void Collectible::DressUp() {
    Player* player = Player::instance;
    // The target is set before any asset is loaded, so a missing figure or prop does not stop the
    // magnet. If the player is not there yet, target stays null and the pickup never flies, though
    // a touch still collects it.
    if (player && player->ragdollController && player->ragdollController->MainJoint)
        target = &player->ragdollController->MainJoint->gameObject();

    engine::World& w = world();
    // The upper bound is exclusive and the paths count from 1: an emojisSize of 6 asks for
    // Range(1, 7) and gives "Emojis/1" to "Emojis/6".
    const int n = w.random().Range(1, emojisSize + 1);
    const std::string emojiPath = kEmojiPath + std::to_string(n);
    engine::TemplateRef figureAsset = engine::Resources::Load(emojiPath);
    if (!figureAsset) {
        engine::Log::Error("Collectible: no emoji asset at '" + emojiPath + "'");
        return;
    }
    GameObject& figure = w.Instantiate(*figureAsset, &gameObject());
    emoji = &figure;

    const int m = w.random().Range(1, propsSize + 1);
    const std::string propPath = kPropPath + std::to_string(m);
    engine::TemplateRef propAsset = engine::Resources::Load(propPath);
    if (!propAsset) {
        engine::Log::Error("Collectible: no prop asset at '" + propPath + "'");
        return;
    }
    GameObject& prop = w.Instantiate(*propAsset);
    GameObject* node = AttachmentNode(figure);
    auto* manager = figure.GetComponent<EmojiManager>();
    if (!node || !manager) {
        engine::Log::Error("Collectible: emoji asset '" + emojiPath + "' has no EmojiManager or attachment node");
        // The prop was created without a parent, so it has to be removed here or it would stay
        // loose in the scene.
        w.Destroy(&prop);
        return;
    }
    // Parent first, then position: propOffset is measured in the attachment node's space.
    prop.transform().SetParent(&node->transform(), true);
    prop.transform().SetLocalPosition(manager->propOffset);
}

void Collectible::Update() {
    if (LevelOver() || !target || isTriggered) return;
    engine::World& w = world();
    const float dt = w.deltaTime();
    engine::Transform& t = transform();
    const glm::vec3 goal = target->transform().position();
    const float distance = glm::length(t.position() - goal);
    // The range only decides the start. After that the pickup keeps chasing, even if the body gets
    // further away than magnetRange.
    if (!(distance < magnetRange) && !startedAttracting) return;

    magnetSpeed += kMagnetAcceleration * dt;
    t.SetPosition(engine::math::MoveTowards(t.position(), goal, magnetSpeed * dt));
    // Moves the scale towards 1 by a share of what is left. At speed 10.04 and a frame of 0.02 s
    // the share is about 0.2, so a scale of 0.5 becomes about 0.6. The clamp keeps a long frame
    // from overshooting.
    const float blend = engine::math::Clamp01(dt * magnetSpeed);
    t.SetLocalScale(t.localScale() + (glm::vec3(1.0f) - t.localScale()) * blend);

    // Runs on the first frame of the pull only, so the sound is not restarted on every frame.
    if (!startedAttracting) {
        if (!collectionSFX.empty() && audioSource) {
            const int pick = w.random().Range(0, static_cast<int>(collectionSFX.size()));
            audioSource->SetClip(collectionSFX[static_cast<size_t>(pick)]);
            audioSource->Play();
        }
        startedAttracting = true;
        LevelRole::ClaimOn(gameObject());
    }
}

void Collectible::OnTriggerEnter(const engine::TriggerContact& other) {
    // Several body parts can touch the same pickup; the flag makes only the first one count.
    if (isTriggered || LevelOver()) return;
    if (!other.CompareTag("Player_Spine") && !other.CompareTag("Player")) return;
    if (Player* player = Player::instance) player->OnConsumption();
    if (collectionVFX) world().Instantiate(*collectionVFX, transform().position(), glm::quat(1, 0, 0, 0));
    // DeathEmoji dereferences the template, so it is started only when there is one.
    if (deathEmoji) StartRoutine(DeathEmoji());
    // Only the figure is hidden, not the pickup itself, because the rising face is created as the
    // pickup's child.
    if (emoji) emoji->SetActive(false);
    isTriggered = true;
    LevelRole::ClaimOn(gameObject());
}

engine::Routine Collectible::DeathEmoji() {
    engine::Ref<GameObject> copy(&world().Instantiate(*deathEmoji, &gameObject()));
    float timer = 0.0f;
    // Two seconds at 3 units per second make a rise of about 6 units. With the linger, the pickup
    // is destroyed about 3 seconds after the touch.
    while (timer < kDeathEmojiSeconds) {
        const float dt = world().deltaTime();
        timer += dt;
        // The copy may be destroyed between frames, so the reference is tested again each time.
        if (copy) copy->transform().Translate({0.0f, kDeathEmojiRise * dt, 0.0f});
        co_await engine::NextFrame();
    }
    co_await engine::WaitForSeconds(kDeathEmojiLinger);
    world().Destroy(&gameObject());
}

void Collectible::DeclareFields(engine::content::ComponentFields<Collectible> fields) {
    fields.Field("collectionVFX", &Collectible::collectionVFX)
        .Field("deathEmoji", &Collectible::deathEmoji)
        .Property<std::vector<std::string>>(
            "collectionSFX",
            [](Collectible& c, const std::vector<std::string>& names) {
                // Applying the field again replaces the list. Unknown names are logged and left
                // out, so the random pick in Update does not land on a null clip from here.
                c.collectionSFX.clear();
                for (const auto& name : names) {
                    if (auto clip = engine::AudioClips::Find(name))
                        c.collectionSFX.push_back(clip);
                    else
                        engine::Log::Error("Collectible: no sound named '" + name + "'");
                }
            })
        .Field("emojisSize", &Collectible::emojisSize)
        .Field("propsSize", &Collectible::propsSize)
        .Field("magnetRange", &Collectible::magnetRange)
        .Field("magnetSpeed", &Collectible::magnetSpeed);
}

}  // namespace game
