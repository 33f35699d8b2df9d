/*
 * Reduces a trace to a line count and a 64-bit hash carried from line to line, so the order of
 * lines matters and a file is never held whole in memory.
 */
#include "services/sandbox/TraceDigest.h"

#include <cstdio>
#include <fstream>

namespace services {

namespace {
constexpr std::string_view kDataPlaceholder = "$DATA";
}

void TraceDigest::Mix(std::string_view text) {
    // The unsigned type keeps bytes above 127 from sign-extending into the hash's upper bits.
    for (unsigned char c : text) {
        hash_ ^= c;
        hash_ *= 0x100000001b3ULL;
    }
}

void TraceDigest::Add(std::string_view line) {
    ++lines_;
    if (dataFolder_.empty() || line.find(dataFolder_) == std::string_view::npos) {
        Mix(line);
    } else {
        std::string text(line);
        // Resuming after the placeholder keeps inserted text from being searched again.
        for (size_t at = 0; (at = text.find(dataFolder_, at)) != std::string::npos; at += kDataPlaceholder.size())
            text.replace(at, dataFolder_.size(), kDataPlaceholder);
        Mix(text);
    }
    Mix("\n");
}

std::string TraceDigest::Hex() const {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
}

TraceDigest TraceDigest::OfFile(const std::filesystem::path& file, std::string dataFolder) {
    TraceDigest digest(std::move(dataFolder));
    std::ifstream in(file);
    // getline drops the newline and Add puts it back, so a missing final newline changes nothing.
    for (std::string line; std::getline(in, line);) digest.Add(line);
    return digest;
}

}  // namespace services
