#pragma once

#include "engine/core/JsonTypes.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/Result.h"
#include "engine/core/StrictObject.h"

#include <filesystem>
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
// Errors: every reader gives a Result: the value, or one line naming the path of the first wrong
// value ("entries[2].battery: expected a number, got \"full\""). A refused read changes nothing.
namespace engine {

// Deeper documents are refused when they are read, so everything that later walks a document
// (copies, writes, records) stays within a bounded depth.
inline constexpr std::size_t kMaxJsonDepth = 256;

template <class T>
Json ToJson(const T& value) {
    return detail::JsonWriter::Write(value);
}

// A record the program stored (see JsonSource::Stored), read by the strict reader. Starts from
// `base`, so keys the JSON lacks keep the values `base` has.
template <class T>
Result<T> FromJson(const Json& json, T base = T{}) {
    std::string message;
    if (!StrictObject::ReadValue(json, base, std::string(), message, JsonSource::Stored))
        return Failure{std::move(message)};
    return base;
}

// A negative indent writes everything on one line.
template <class T>
std::string ToJsonText(const T& value, int indent = 4) {
    // Bad UTF-8 in a string is replaced rather than thrown about.
    return ToJson(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

// One document and nothing after it: no NUL byte, no repeated key in an object, no deeper than
// kMaxJsonDepth. The message escapes whatever of the text it quotes.
Result<Json> ParseJson(std::string_view text);

// ReadInputFile, then ParseJson; the error starts with the file's path.
Result<Json> ReadJsonFile(const std::filesystem::path& file);

template <class T>
Result<T> FromJsonText(std::string_view text, T base = T{}) {
    Result<Json> json = ParseJson(text);
    if (!json) return Failure{json.error()};
    return FromJson(*json, std::move(base));
}

}  // namespace engine
