/*
 * Turns scenario JSON into the values the sandbox scripts hold. The readers that can refuse their
 * input return a failure that starts with the JSON path, and they build the result in a local that
 * is moved out last, so a refused value leaves the earlier one untouched.
 */
#include "services/sandbox/ScriptRules.h"

namespace services {

engine::Status OutcomeRule::Read(const engine::Json& json, OutcomeSequence& out, const std::string& path) const {
    if (!json.is_array() || json.empty())
        return engine::Failure{path + ": expected a non-empty array of outcomes, got " +
                               engine::StrictObject::Describe(json)};
    std::vector<Outcome> list;
    for (size_t i = 0; i < json.size(); ++i) {
        const auto& item = json[i];
        std::string expected;
        std::optional<Outcome> parsed;
        // For an item that is not a string, Parse is called only to fill `expected` for the
        // message; its result is dropped, so `parsed` stays empty and the item is refused.
        if (item.is_string())
            parsed = Outcome::Parse(item.get_ref<const std::string&>(), kinds, failAllowed, &expected);
        else
            Outcome::Parse("", kinds, failAllowed, &expected);
        if (!parsed)
            return engine::Failure{engine::detail::JsonPathChild(path, i) + ": expected " + expected + ", got " +
                                   engine::StrictObject::Describe(item)};
        list.push_back(*parsed);
    }
    out = OutcomeSequence(std::move(list));
    return {};
}

engine::Status JsonTextRule::Read(const engine::Json& json, std::string& out, const std::string&) const {
    // The string "5" and the number 5 both end up as the text 5: quotes go, and the JSON type is
    // not kept.
    out = json.is_string() ? json.get<std::string>() : json.dump();
    return {};
}

engine::Status TextValuesRule::Read(const engine::Json& json, std::vector<std::pair<std::string, std::string>>& out,
                                    const std::string& path) const {
    if (!json.is_object())
        return engine::Failure{path + ": expected an object, got " + engine::StrictObject::Describe(json)};
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [key, value] : json.items()) {
        std::string text;
        (void)JsonTextRule{}.Read(value, text, path);
        values.emplace_back(key, std::move(text));
    }
    out = std::move(values);
    return {};
}

}  // namespace services
