#pragma once

namespace engine::content {

// Makes the engine's own components (renderers, colliders, bodies, joints, particles, audio)
// nameable in template files, with their designer fields. Safe to call more than once.
void RegisterEngineComponents();

}  // namespace engine::content
