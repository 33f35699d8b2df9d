#pragma once
#include "engine/core/Json.h"
#include "engine/core/OutputFile.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace services {

// The run's record: one JSON object per line for every call into a service, every notice out of
// one, every log line and every scene load:
//   {"t":<game s>,"rt":<real s>,"frame":<n>,"service":"...","name":"...","args":{...}}
// Nothing in a line depends on the machine or the wall clock, so the same scenario, seed and data
// folder give the same file. Registered secrets are masked wherever they appear, log lines included.
//
// It listens to its World's scene loads: Detach it before that World is destroyed (or leave the
// world's sandboxes as its last owners, so it goes with them).
class Trace {
public:
    explicit Trace(engine::World& world);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Starts the file afresh; refused with the reason when it cannot be written.
    engine::Status OpenFile(const std::filesystem::path& file);
    // Every line also goes here (tests keep them in memory).
    void SetLineSink(std::function<void(const std::string&)> sink);
    // Texts that must never appear in a line; each is replaced by MaskSecret of itself.
    void AddSecret(const std::string& secret);

    void Record(std::string_view service, std::string_view name, engine::Json args = engine::Json::object());
    // Stops listening and closes the file; later records are dropped.
    void Detach();
    void Flush();
    // Closes the file (later records go to the line sink only); refused with the file and the
    // reason when any line could not be written whole.
    engine::Status Close();

private:
    void Redact(engine::Json& value) const;
    std::string Redacted(std::string text) const;

    engine::World* world_;
    int logListener_ = 0;
    int sceneListener_ = 0;
    engine::OutputFile file_{"trace file"};
    std::function<void(const std::string&)> sink_;
    std::vector<std::string> secrets_;
    mutable std::recursive_mutex mutex_;  // log lines may come from any thread
};

}  // namespace services
