#pragma once
#include <functional>

namespace engine {

// Process-wide statics of the system (singleton instances, static switches, callback lists)
// register a reset here; tearing a World down runs every reset, so each test starts clean.
class StaticReset {
public:
    static int Register(std::function<void()> reset);
    static void Unregister(int id);
    static void RunAll();
};

// Declares a reset at static-initialisation time: `static engine::AtWorldReset r{[] { instance = nullptr; }};`
struct AtWorldReset {
    explicit AtWorldReset(std::function<void()> reset) { StaticReset::Register(std::move(reset)); }
};

}  // namespace engine
