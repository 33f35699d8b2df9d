#pragma once
#include "engine/scene/World.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace app {

// `skyworm --headless --transform-hashes FILE`: after every fixed step (the physics step included),
// one line "<fixed step> <hash> <bodies>" with an FNV-1a hash of the bit patterns of every rigid
// body's world position and rotation, in creation order. Two runs of the same scenario and seed
// give the same file line for line; the first line that differs names the step where they parted.
class TransformHashWriter final : public engine::WorldSystem {
public:
    explicit TransformHashWriter(engine::World& world) : world_(world) {}
    ~TransformHashWriter() override;

    // False with the reason in `error` when the file cannot be written.
    bool Open(const std::filesystem::path& file, std::string* error);
    void AfterFixedStep(float step) override;

    // The hash the next line would carry, for the world as it is now.
    static uint64_t Hash(const engine::World& world, size_t* bodies = nullptr);

private:
    engine::World& world_;
    std::FILE* file_ = nullptr;
};

}  // namespace app
