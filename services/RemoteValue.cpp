/*
 * Reads the stored text as a number or a truth value on demand. Neither reader changes the text or
 * reports a failure.
 */
#include "services/RemoteValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace services {

double RemoteValue::AsNumber() const {
    // from_chars: locale-independent, so "12.9" reads the same on every device.
    const char* begin = text_.data();
    const char* end = begin + text_.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    // from_chars does not accept a leading plus, so "+5" is read from the 5.
    if (begin < end && *begin == '+') ++begin;
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole trimmed text must be used up: "12abc" gives 0, as does a number out of range.
    if (ec != std::errc() || ptr != end) return 0.0;
    return value;
}

bool RemoteValue::AsBool() const {
    std::string lower(text_);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Spaces are not trimmed here, so " true" is false; the single letters y and t count as true.
    return lower == "true" || lower == "1" || lower == "yes" || lower == "on" || lower == "y" || lower == "t";
}

}  // namespace services
