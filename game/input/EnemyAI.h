#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

#include <glm/vec2.hpp>

namespace game {

// The press state, for JetPack::OnAIInputPress.
class StartMovingEvent : public engine::Event<bool> {};
// A drag vector, for JetPack::OnAIInputStart and JetPack::OnAIInputPosition.
class MoveDirectionEvent : public engine::Event<glm::vec2> {};

// Drives the jetpack from the keyboard instead of a finger: every frame it sends a press value
// and a drag vector through its events (true only in the frame the space bar went down).
class EnemyAI : public engine::Component {
public:
    StartMovingEvent startMoving;
    MoveDirectionEvent moveDirection;
    MoveDirectionEvent moveDirectionFirst;

    void Update() override;
};

}  // namespace game
