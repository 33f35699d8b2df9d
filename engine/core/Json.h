#pragma once

#include "engine/core/JsonReader.h"
#include "engine/core/JsonTypes.h"
#include "engine/core/JsonWriter.h"

#include <string>
#include <string_view>

// A record lists its fields once, for both directions:
//   struct Entry {
//       std::string name;
//       int count = 3;
//       template <class V> void Fields(V& v) { v("name", name); v("count", count); }
//   };
// Fields may be bool, any integer, float, double, std::string, enums named by EnumNames, glm::vec2/3/4
// (as {"x","y","z","w"}), Json, nested records, and std::vector of any of these.
//
// Errors: every reader returns false and leaves `out` as it was. With `error` the message goes there
// for the caller to log with its own context; without it the message is logged here.
namespace engine {

template <class T>
Json ToJson(const T& value)
{
    return detail::JsonWriter::Write(value);
}

template <class T>
bool FromJson(const Json& json, T& out, std::string* error = nullptr)
{
    T copy = out;
    std::string message;
    if (!detail::JsonReader::Read(json, copy, std::string(), message)) {
        detail::ReportJsonError(message, error);
        return false;
    }
    out = std::move(copy);
    return true;
}

// A negative indent writes everything on one line.
template <class T>
std::string ToJsonText(const T& value, int indent = 4)
{
    // Bad UTF-8 in a string is replaced rather than thrown about.
    return ToJson(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool ParseJson(std::string_view text, Json& out, std::string* error = nullptr);

template <class T>
bool FromJsonText(std::string_view text, T& out, std::string* error = nullptr)
{
    Json json;
    std::string message;
    if (!ParseJson(text, json, &message) || !FromJson(json, out, &message)) {
        detail::ReportJsonError(message, error);
        return false;
    }
    return true;
}

}  // namespace engine
