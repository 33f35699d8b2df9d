// The input-record file that `skyworm --replay FILE` plays back (InputRecords/*.json): the reader,
// then every touch it accepted fed to a world's touch screen.
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "game/input/InputReplay.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {
std::filesystem::path file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    const std::filesystem::path shm = "/dev/shm";
    file = (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
           ("skyworm-fuzz-records-" + std::to_string(::getpid()) + ".json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    game::InputReplay replay;
    if (const engine::Status loaded = replay.Load(file); !loaded) {
        FUZZ_CHECK(!loaded.error().empty(), "a refused record without a reason");
        FUZZ_CHECK(replay.touches().empty(), "a refused record left touches behind");
        return 0;
    }
    // A record that loads steers the game: no position that is not a number reaches the body.
    for (const auto& touch : replay.touches())
        FUZZ_CHECK(std::isfinite(touch.position.x) && std::isfinite(touch.position.y) && std::isfinite(touch.time),
                   "a touch that is not a finite number");
    engine::World world(1);
    for (int frame = 0; frame < 4 && !replay.done(); ++frame) {
        replay.FeedNextFrame(world, 0.25f);
        world.Step(0.25f);
    }
    replay.FeedUpTo(world, 1e30);
    world.Step(0.02f);
    return 0;
}
