#pragma once

namespace engine {

// How AddForce reads its vector. Force and Acceleration act over the coming physics step;
// Impulse and VelocityChange change the velocity at once. Acceleration and VelocityChange
// ignore the body's mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace engine
