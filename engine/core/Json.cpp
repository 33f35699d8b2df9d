#include "engine/core/Json.h"

#include "engine/core/Log.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace detail {

double FloatForJson(float value)
{
    if (!std::isfinite(value))
        return value;
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0.0;
    const auto read = std::from_chars(buffer, written.ptr, shortest);
    if (written.ec != std::errc() || read.ec != std::errc() || static_cast<float>(shortest) != value)
        return value;
    return shortest;
}

void ReportJsonError(const std::string& message, std::string* error)
{
    if (error)
        *error = message;
    else
        Log::Error("JSON: " + message);
}

std::string JsonPathChild(const std::string& path, std::string_view key)
{
    std::string child = path + '/';
    for (char c : key) {
        if (c == '~')
            child += "~0";
        else if (c == '/')
            child += "~1";
        else
            child += c;
    }
    return child;
}

std::string JsonPathChild(const std::string& path, std::size_t index) { return path + '/' + std::to_string(index); }

}  // namespace detail

bool ParseJson(std::string_view text, Json& out, std::string* error)
{
    try {
        Json parsed = Json::parse(text.begin(), text.end());
        out = std::move(parsed);
        return true;
    } catch (const Json::exception& e) {
        // The library's "[json.exception.parse_error.101] " tag means nothing to whoever reads the log.
        std::string_view message = e.what();
        if (const auto tagEnd = message.find("] "); message.starts_with("[json.exception") && tagEnd != message.npos)
            message.remove_prefix(tagEnd + 2);
        detail::ReportJsonError(std::string(message), error);
        return false;
    }
}

}  // namespace engine
