#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace services {

// A fingerprint of a trace: FNV-1a over its lines, each with its newline. The run's data folder,
// which the game writes into a log line or two, is digested as "$DATA", so two runs that replay
// each other in different folders agree.
class TraceDigest {
public:
    explicit TraceDigest(std::string dataFolder = {}) : dataFolder_(std::move(dataFolder)) {}

    void Add(std::string_view line);
    // 16 hex digits.
    std::string Hex() const;
    uint64_t lines() const { return lines_; }

    // The digest of a file as --trace writes it.
    static TraceDigest OfFile(const std::filesystem::path& file, std::string dataFolder);

private:
    void Mix(std::string_view text);

    std::string dataFolder_;
    uint64_t hash_ = 0xcbf29ce484222325ULL;
    uint64_t lines_ = 0;
};

}  // namespace services
