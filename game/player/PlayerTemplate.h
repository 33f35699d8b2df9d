#pragma once
#include "engine/scene/Template.h"

namespace game {

// The player's templates, registered as resources: "Player" (spine, jetpack, chain, tail,
// camera rig, touch input) and "Segment" (one chain segment, the body's SnakeJoint).
struct PlayerTemplate {
    static constexpr int kInitialSegments = 5;
    // Body parts share one physics layer that does not collide with itself: the chain's pieces
    // are held by their joints, never by contacts with their neighbours.
    static constexpr int kBodyLayer = 8;

    static void Register();
    static engine::TemplateRef Player();
    static engine::TemplateRef Segment();
};

}  // namespace game
