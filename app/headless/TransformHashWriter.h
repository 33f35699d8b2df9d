#pragma once
#include "engine/core/OutputFile.h"
#include "engine/scene/World.h"

#include <cstdint>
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

    // Refused with the reason when the file cannot be written.
    engine::Status Open(const std::filesystem::path& file) { return file_.Open(file); }
    // Refused with the file and the reason when any line could not be written whole.
    engine::Status Close() { return file_.Close(); }
    void AfterFixedStep(float step) override;

    // The hash the next line would carry, for the world as it is now.
    static uint64_t Hash(const engine::World& world, size_t* bodies = nullptr);

private:
    engine::World& world_;
    engine::OutputFile file_{"transform-hash file"};
};

}  // namespace app
