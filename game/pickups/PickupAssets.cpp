/*
 * Builds the pickups' looks and sounds in code and registers them under the names other code loads
 * them by. Small helpers create child objects with a mesh, a sprite or nothing; the Build
 * functions put them together into figures, props, a particle burst and a rising face. Register
 * wraps each Build function in a template and adds three generated sounds. It has to run before a
 * Collectible loads an "Emojis/n" or "Props/n" path.
 */
#include "game/pickups/PickupAssets.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "game/hazards/TimeToLive.h"
#include "game/pickups/EmojiManager.h"

#include <cmath>
#include <string>

namespace game {

using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::PrimitiveShape;

namespace {

constexpr double kTau = 6.283185307179586;

// Each call makes a new material, so a builder that wants parts to share one keeps the pointer and
// passes it on.
std::shared_ptr<Material> Paint(const char* name, glm::vec4 color) { return std::make_shared<Material>(name, color); }

// The position is relative to the parent and marks the middle of the shape. The props are laid out
// from their base: the party hat's cone, 0.4 high and centred at 0.2, spans 0 to 0.4.
GameObject& Part(GameObject& parent, const char* name, glm::vec3 at, PrimitiveShape shape, glm::vec3 size,
                 const std::shared_ptr<Material>& material) {
    GameObject& o = parent.world().CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    o.AddComponent<MeshRenderer>(shape, size).SetSharedMaterial(material);
    return o;
}

// An object with a position but no renderer, used as a joint in the figure's hierarchy.
GameObject& Node(GameObject& parent, const char* name, glm::vec3 at) {
    GameObject& o = parent.world().CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    return o;
}

// The figures' names, in resource order ("Emojis/1" is the first); the glyph each one shows is
// the front end's business (content/emoji.json).
constexpr const char* kFaces[PickupAssets::kEmojis] = {"Grin", "Wow", "Love", "Cool", "Alien", "Devil"};

// The face fills the pickup's trigger sphere (radius 1 in the pickup's units); its prop sits on
// the crown at the face's top edge.
constexpr float kFaceSize = 2.0f;

GameObject& Sprite(GameObject& parent, const char* name, glm::vec3 at, const std::string& sprite, float size) {
    GameObject& o = Node(parent, name, at);
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = sprite;
    r.size = size;
    return o;
}

// Root (EmojiManager) > Body (the face) > Head > Crown: the crown is the attachment node, three
// first children down, just under the face's top edge.
void BuildFigure(GameObject& root, const std::string& sprite) {
    root.AddComponent<EmojiManager>().propOffset = {0.0f, 0.05f, 0.0f};
    // Body, Head and Crown must each be the first child of their parent, since Collectible finds
    // the attachment node by walking first children.
    GameObject& body = Sprite(root, "Body", {0, 0, 0}, sprite, kFaceSize);
    GameObject& head = Node(body, "Head", {0, 0.1f, 0});
    // The crown is 2.0 * 0.5 - 0.2 = 0.8 above Head, so 0.9 above the root. The propOffset of 0.05
    // then puts the prop at 0.95, just below the face's top edge at 1.0.
    Node(head, "Crown", {0, kFaceSize * 0.5f - 0.2f, 0});
}

void BuildPartyHat(GameObject& root) {
    Part(root, "Cone", {0, 0.2f, 0}, PrimitiveShape::Cylinder, {0.2f, 0.4f, 0.2f},
         Paint("PartyHat", {0.9f, 0.2f, 0.6f, 1}));
    Part(root, "Pom", {0, 0.44f, 0}, PrimitiveShape::Sphere, glm::vec3(0.12f), Paint("Pom", {1, 1, 1, 1}));
}

void BuildCrown(GameObject& root) {
    auto gold = Paint("Gold", {1.0f, 0.8f, 0.1f, 1});
    Part(root, "Band", {0, 0.06f, 0}, PrimitiveShape::Cylinder, {0.5f, 0.12f, 0.5f}, gold);
    for (int i = 0; i < 5; ++i) {
        // Five points 72 degrees apart on a circle of radius 0.2. Their lower ends, at 0.17 - 0.06
        // = 0.11, dip slightly into the band, whose top is at 0.12, so no gap shows.
        const double a = kTau * i / 5.0;
        Part(root, "Point", {0.2f * static_cast<float>(std::cos(a)), 0.17f, 0.2f * static_cast<float>(std::sin(a))},
             PrimitiveShape::Box, glm::vec3(0.07f, 0.12f, 0.07f), gold);
    }
}

void BuildTopHat(GameObject& root) {
    auto black = Paint("TopHat", {0.08f, 0.08f, 0.1f, 1});
    Part(root, "Brim", {0, 0.01f, 0}, PrimitiveShape::Cylinder, {0.6f, 0.03f, 0.6f}, black);
    Part(root, "Crown", {0, 0.2f, 0}, PrimitiveShape::Cylinder, {0.36f, 0.36f, 0.36f}, black);
    // Slightly wider than the crown, 0.37 against 0.36, so the ribbon shows on the outside instead
    // of being buried in it.
    Part(root, "Ribbon", {0, 0.06f, 0}, PrimitiveShape::Cylinder, {0.37f, 0.06f, 0.37f},
         Paint("Ribbon", {0.8f, 0.1f, 0.1f, 1}));
}

void BuildBow(GameObject& root) {
    auto red = Paint("Bow", {0.95f, 0.15f, 0.2f, 1});
    for (float x : {-0.13f, 0.13f}) Part(root, "Loop", {x, 0.06f, 0}, PrimitiveShape::Box, {0.2f, 0.16f, 0.06f}, red);
    Part(root, "Knot", {0, 0.06f, 0}, PrimitiveShape::Sphere, glm::vec3(0.09f), red);
}

void BuildAntenna(GameObject& root) {
    Part(root, "Stalk", {0, 0.15f, 0}, PrimitiveShape::Cylinder, {0.04f, 0.3f, 0.04f},
         Paint("Stalk", {0.3f, 0.3f, 0.3f, 1}));
    Part(root, "Bulb", {0, 0.32f, 0}, PrimitiveShape::Sphere, glm::vec3(0.12f), Paint("Bulb", {1.0f, 0.2f, 0.2f, 1}));
}

void BuildBurst(GameObject& root) {
    root.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // sprays upwards
    auto& ps = root.AddComponent<engine::ParticleSystem>();
    ps.looping = false;
    ps.duration = 0.5f;
    // There is no steady emission; the particles come from the single burst of 24 at time 0.
    ps.emissionRate = 0.0f;
    ps.bursts = {{0.0f, 24}};
    ps.startLifetime = 0.6f;
    ps.startSpeed = 4.0f;
    ps.startSize = 0.18f;
    ps.startColor = {1.0f, 0.9f, 0.3f, 1.0f};
    ps.endSizeScale = 0.1f;
    ps.coneAngle = 70.0f;
    ps.gravityModifier = 0.6f;
    ps.worldSpace = true;
    // Longer than the 0.6 second particle lifetime, so the burst has faded before its object goes.
    root.AddComponent<TimeToLive>().timeToLive = 1.0f;
}

// The face that rises out of the eaten pickup.
void BuildDeathEmoji(GameObject& root) { Sprite(root, "Head", {0, 0.5f, 0}, "DeathEmoji", 0.9f); }

// A sine that slides from one frequency to another while it fades from 0.45 to about 0.003 (a
// factor of e^-5) over length seconds.
float Chirp(double t, double length, double from, double to) {
    const double envelope = std::exp(-5.0 * t / length);
    // The 0.5 is there because the pitch heard is the rate of change of the phase. For 500 to 1400
    // the factor at the end is 950, but the pitch there is 1400; without the halving it would
    // reach 2300.
    return static_cast<float>(0.45 * envelope * std::sin(kTau * (from + (to - from) * t / length * 0.5) * t));
}

}  // namespace

void PickupAssets::Register() {
    // Later calls return at once, so nothing is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    using engine::MakeTemplate;
    using engine::Resources;
    for (int i = 0; i < kEmojis; ++i) {
        // The path doubles as the sprite name of the face. The lambda captures it by value, so the
        // builder keeps its own copy beyond this loop pass.
        const std::string path = "Emojis/" + std::to_string(i + 1);
        Resources::Register(path, MakeTemplate(std::string("Emoji ") + kFaces[i],
                                               [path](GameObject& root) { BuildFigure(root, path); }));
    }
    // The position in this array gives the resource number, so "Props/1" is the party hat. The
    // names below must keep the same order, and raising kProps without adding entries would leave
    // null pointers at the end of both arrays.
    void (*props[kProps])(GameObject&) = {BuildPartyHat, BuildCrown, BuildTopHat, BuildBow, BuildAntenna};
    const char* propNames[kProps] = {"Party Hat", "Crown", "Top Hat", "Bow", "Antenna"};
    for (int i = 0; i < kProps; ++i)
        Resources::Register("Props/" + std::to_string(i + 1), MakeTemplate(propNames[i], props[i]));
    Resources::Register("PickupBurst", MakeTemplate("PickupBurst", BuildBurst));
    Resources::Register("DeathEmoji", MakeTemplate("DeathEmoji", BuildDeathEmoji));

    using engine::AudioClip;
    // The length given to the clip and the one given to Chirp must agree, or the fade and the
    // slide would not end with the sound.
    engine::AudioClips::Register(
        AudioClip::FromGenerator("pickup-pop", 0.15f, [](double t) { return Chirp(t, 0.15, 500, 1400); }));
    // Two steady tones, since from equals to, a fifth apart (1320 / 880 = 1.5). Halving the sum
    // keeps the peak within the 0.45 of a single tone.
    engine::AudioClips::Register(AudioClip::FromGenerator(
        "pickup-chime", 0.3f, [](double t) { return 0.5f * (Chirp(t, 0.3, 880, 880) + Chirp(t, 0.3, 1320, 1320)); }));
    engine::AudioClips::Register(
        AudioClip::FromGenerator("pickup-twinkle", 0.25f, [](double t) { return Chirp(t, 0.25, 1200, 2400); }));
}

}  // namespace game
