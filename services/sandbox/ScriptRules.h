#pragma once
#include "engine/core/StrictObject.h"
#include "services/sandbox/Outcome.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The rules the sandbox scripts' field lists give their keys, as scenario files write them.
namespace services {

// No scripted wait is longer than a day.
inline constexpr engine::Range kScriptSeconds{0.0, 24.0 * 3600.0};

// An array of outcome texts, e.g. ["fail:No Fill", "ok"], each one of `kinds` (or "fail:<message>"
// when `failAllowed`). The list is a temporary of the field list's visit, read within it.
struct OutcomeRule {
    std::initializer_list<std::string_view> kinds;
    bool failAllowed = true;

    engine::Status Read(const engine::Json& json, OutcomeSequence& out, const std::string& path) const;
};

// Any JSON value, kept as its text: a string as it is, anything else as written.
struct JsonTextRule {
    engine::Status Read(const engine::Json& json, std::string& out, const std::string& path) const;
};

// An object whose every value is kept as text (see JsonTextRule), in the file's order.
struct TextValuesRule {
    engine::Status Read(const engine::Json& json, std::vector<std::pair<std::string, std::string>>& out,
                        const std::string& path) const;
};

}  // namespace services
