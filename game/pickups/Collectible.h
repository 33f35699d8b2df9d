#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

// A pickup: dresses itself as a random emoji wearing a random prop, flies to the body once the
// body comes near, and credits the player when a body part touches it.
class Collectible : public engine::Component {
public:
    // Its designer fields, declared in Collectible.cpp.
    static void DeclareFields(engine::content::ComponentFields<Collectible> fields);

    engine::TemplateRef collectionVFX;  // may be absent
    engine::TemplateRef deathEmoji;     // may be absent
    std::vector<engine::AudioClipRef> collectionSFX;
    int emojisSize = 0;
    int propsSize = 0;
    float magnetRange = 3.0f;
    float magnetSpeed = 10.0f;

    static constexpr const char* kEmojiPath = "Emojis/";
    static constexpr const char* kPropPath = "Props/";

    engine::Routine DeathEmoji();

    bool collected() const { return isTriggered; }
    bool attracting() const { return startedAttracting; }
    engine::GameObject* emojiObject() const { return emoji.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::TriggerContact& other) override;

private:
    void DressUp();

    engine::Ref<engine::GameObject> emoji;
    engine::Ref<engine::AudioSource> audioSource;
    bool isTriggered = false;
    engine::Ref<engine::GameObject> target;
    bool startedAttracting = false;
};

}  // namespace game
