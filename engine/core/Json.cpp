/*
 * Helpers for JSON output and messages: floats widened without stray digits, and readable paths to
 * values.
 */
#include "engine/core/Json.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace detail {

// Goes through the shortest decimal text: 0.1f becomes the double 0.1, not 0.10000000149011612.
// The result must narrow back to the same float, otherwise the plain widened value is returned.
double FloatForJson(float value) {
    if (!std::isfinite(value)) return value;
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0.0;
    const auto read = std::from_chars(buffer, written.ptr, shortest);
    if (written.ec != std::errc() || read.ec != std::errc() || static_cast<float>(shortest) != value) return value;
    return shortest;
}

// No dot before a first key: "" and "steps" give "steps".
std::string JsonPathChild(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + '.' + std::string(key);
}

std::string JsonPathChild(const std::string& path, std::size_t index) {
    return path + '[' + std::to_string(index) + ']';
}

std::string JsonPathName(const std::string& path) { return path.empty() ? "document" : path; }

}  // namespace detail

}  // namespace engine
