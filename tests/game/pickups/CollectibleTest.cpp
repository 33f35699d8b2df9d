/*
 * Drives a pickup through a running game world and checks how it dresses, is pulled to the
 * player's spine, is collected and disappears. Pickup() only builds the object; the figure appears
 * on its first frame, so tests that read emojiObject() step the world once beforehand. Contacts
 * are not simulated: Touch() hands OnTriggerEnter a contact with just the tag filled in. Distances
 * are measured from MainJoint, which the magnet tests pin with HoldBody() so that only the pickup
 * moves.
 */
#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Contact.h"
#include "engine/physics/SphereCollider.h"
#include "game/pickups/Collectible.h"
#include "game/pickups/EmojiManager.h"
#include "game/pickups/PickupAssets.h"

#include <string>

namespace {

using engine::GameObject;
using game::Collectible;

class CollectibleTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::PickupAssets::Register();
    }
    // A pickup `distance` in front of the spine (the magnet's target), on its first frame.
    Collectible& Pickup(float distance, float magnetRange = 3.0f) {
        Collectible* c = nullptr;
        world->Build([&] {
            GameObject& o = Object("Pickup");
            o.transform().SetPosition(Spine() + glm::vec3(0, 0, distance));
            // Half size at the start, so that the growth to full scale under the magnet can be
            // seen.
            o.transform().SetLocalScale(glm::vec3(0.5f));
            c = &o.AddComponent<Collectible>();
            c->emojisSize = game::PickupAssets::kEmojis;
            c->propsSize = game::PickupAssets::kProps;
            c->magnetRange = magnetRange;
        });
        return *c;
    }
    glm::vec3 Spine() { return Body().MainJoint->transform().position(); }
    void Touch(Collectible& c, const char* tag) {
        engine::TriggerContact contact;
        contact.tag = tag;
        c.OnTriggerEnter(contact);
    }
    // The spine held where it is, so distances are the magnet's doing alone.
    void HoldBody() { Body().MainJoint->isKinematic = true; }
};

TEST_F(CollectibleTest, DressesAsTheDrawnEmojiWithTheDrawnPropOnItsAttachmentNode) {
    StartGame();
    // The draws the pickup will make: the figure first, then the prop.
    engine::Random copy = world->random();
    // These draws must keep the pickup's own order and bounds, because the copied generator has to
    // be used up exactly as the pickup will use the real one. Anything else drawing from
    // world->random() before the pickup's first frame would make both expected names wrong.
    const int figure = copy.Range(1, game::PickupAssets::kEmojis + 1);
    const int prop = copy.Range(1, game::PickupAssets::kProps + 1);
    Collectible& c = Pickup(10.0f);
    Steps(1);
    GameObject* emoji = c.emojiObject();
    ASSERT_NE(emoji, nullptr);
    EXPECT_EQ(emoji->parentObject(), &c.gameObject());
    EXPECT_EQ(emoji->name(), engine::Resources::Load("Emojis/" + std::to_string(figure))->name);
    // The attachment node lies three levels down the chain of first children; the prop is the
    // child added to it last.
    GameObject* node = emoji->children()[0]->children()[0]->children()[0];
    ASSERT_FALSE(node->children().empty());
    GameObject* worn = node->children().back();
    EXPECT_EQ(worn->name(), engine::Resources::Load("Props/" + std::to_string(prop))->name);
    const glm::vec3 offset = emoji->GetComponent<game::EmojiManager>()->propOffset;
    EXPECT_NEAR(glm::length(worn->transform().localPosition() - offset), 0.0f, 1e-5f);
}

TEST_F(CollectibleTest, TheMagnetNeverOvershootsAndTheScaleLandsExactlyOnOne) {
    StartGame();
    HoldBody();
    Collectible& c = Pickup(2.0f);
    Steps(1);  // first frame: dressed; the magnet has started
    ASSERT_TRUE(c.attracting());
    // One long frame: the step (speed x time) is far longer than the distance left.
    world->Step(0.5f);
    // An overshoot would leave the pickup on the far side of the spine, at a distance above zero.
    // The scale is compared without tolerance, so it has to be capped at one, not merely come near
    // it.
    EXPECT_NEAR(glm::length(c.transform().position() - Spine()), 0.0f, 1e-4f);
    EXPECT_EQ(c.transform().localScale(), glm::vec3(1.0f));
}

TEST_F(CollectibleTest, ThePullGrowsByTwoPerSecondAndGoesOnBeyondTheRange) {
    StartGame();
    HoldBody();
    Collectible& c = Pickup(2.9f, 3.0f);
    c.magnetSpeed = 0.5f;  // slow enough to watch
    Steps(1);
    ASSERT_TRUE(c.attracting());
    // Read after the first step, as the pull may already have raised the speed by then.
    const float startSpeed = c.magnetSpeed;
    // Now far beyond the range: the pickup keeps coming.
    c.transform().Translate({0, 0, 20});
    const float distance = glm::length(c.transform().position() - Spine());
    Steps(50);
    // Fifty steps of 0.02 s make one second, so the speed gains 2.0 x 50 x 0.02 = 2.
    EXPECT_NEAR(c.magnetSpeed, startSpeed + 2.0f * 50 * 0.02f, 1e-3f);
    // The speed climbs from about 0.5 to 2.5 within that second, some 1.5 units of travel, so at
    // least one unit must show.
    EXPECT_LT(glm::length(c.transform().position() - Spine()), distance - 1.0f);
}

TEST_F(CollectibleTest, APickupOutOfRangeStaysPut) {
    StartGame();
    HoldBody();
    Collectible& c = Pickup(3.5f, 3.0f);
    const glm::vec3 at = c.transform().position();
    Steps(20);
    EXPECT_FALSE(c.attracting());
    EXPECT_EQ(c.transform().position(), at);
}

TEST_F(CollectibleTest, OnlyBodyPartsCollectAndOnlyOnce) {
    struct Case {
        const char* tag;
        bool collects;
    };
    for (Case k : {Case{"Player_Spine", true}, Case{"Player", true}, Case{"Ground", false}, Case{"Untagged", false}}) {
        SCOPED_TRACE(k.tag);
        // Repeated for each tag, on top of the call googletest makes before the test body, so that
        // a joint gained under one tag does not count for the next.
        SetUp();
        StartGame();
        // Ten units is well outside the magnet's range of 3, so the pickup changes through Touch
        // alone.
        Collectible& c = Pickup(10.0f);
        Steps(1);
        const size_t before = Body().RagdollJoints.size();
        Touch(c, k.tag);
        // No step runs between the two touches: the first must mark the pickup as collected at
        // once, or a second joint would be added.
        Touch(c, k.tag);
        EXPECT_EQ(c.collected(), k.collects);
        EXPECT_EQ(Body().RagdollJoints.size(), before + (k.collects ? 1 : 0));
        EXPECT_EQ(c.emojiObject()->activeSelf(), !k.collects);
    }
}

TEST_F(CollectibleTest, NothingIsCollectedOnceTheLevelIsOver) {
    StartGame();
    Collectible& c = Pickup(10.0f);
    Steps(1);
    gm->isLevelEnd = true;
    Touch(c, "Player_Spine");
    EXPECT_FALSE(c.collected());
    EXPECT_TRUE(c.emojiObject()->activeSelf());
}

TEST_F(CollectibleTest, TheDeathEmojiRisesAndThePickupGoesAboutThreeSecondsLater) {
    StartGame();
    Collectible& c = Pickup(10.0f);
    c.deathEmoji = engine::Resources::Load("DeathEmoji");
    c.collectionVFX = engine::Resources::Load("PickupBurst");
    Steps(1);
    // The reference turns false once the object is destroyed, which is how the end of the test
    // sees the pickup go; a plain pointer could not tell.
    engine::Ref<GameObject> pickup(&c.gameObject());
    Touch(c, "Player");
    ASSERT_EQ(pickup->children().size(), 2u);  // the hidden figure and the rising face
    GameObject* face = pickup->children()[1];
    const float start = face->transform().position().y;
    EXPECT_NE(world->FindObjectByName("PickupBurst"), nullptr);
    RunFor(2.1, 0.02f);
    EXPECT_NEAR(face->transform().position().y - start, 6.0f, 0.15f);
    RunFor(0.8, 0.02f);
    EXPECT_TRUE(pickup);
    // The checks bracket the removal: at 2.1 + 0.8 = 2.9 s the pickup is still there, at 3.2 s it
    // is gone.
    RunFor(0.3, 0.02f);
    EXPECT_FALSE(pickup);
}

}  // namespace
