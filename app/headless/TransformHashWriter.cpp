/*
 * Writes a fingerprint of the physics state after each fixed step while the output file is open.
 * Hash folds the bodies one after another into a single running value, so their order matters as
 * much as their poses.
 */
#include "app/headless/TransformHashWriter.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace app {

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

void Mix(uint64_t& hash, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        // Bytes go in from the lowest up by shifting, which makes the result independent of the
        // machine's byte order. Since bits are mixed, 0.0 and -0.0 give different hashes.
        hash ^= (bits >> (8 * i)) & 0xffu;
        hash *= kFnvPrime;
    }
}

}  // namespace

uint64_t TransformHashWriter::Hash(const engine::World& world, size_t* bodies) {
    // A world without bodies yields this starting value.
    uint64_t hash = kFnvOffset;
    const auto all = world.FindObjectsOfType<engine::Rigidbody>();
    for (const engine::Rigidbody* body : all) {
        const engine::Transform& t = body->gameObject().transform();
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) Mix(hash, v);
    }
    if (bodies) *bodies = all.size();
    return hash;
}

void TransformHashWriter::AfterFixedStep(float) {
    if (!file_.isOpen()) return;
    size_t bodies = 0;
    const uint64_t hash = Hash(world_, &bodies);
    // The longest line is 20 + 16 + 20 digits, two spaces and a newline, 59 characters plus the
    // terminator, so it fits.
    char line[64];
    const int length =
        std::snprintf(line, sizeof line, "%" PRIu64 " %016" PRIx64 " %zu\n", world_.fixedStepCount(), hash, bodies);
    file_.Write(std::string_view(line, static_cast<size_t>(length)));
}

}  // namespace app
