/*
 * Reads typed fields out of one JSON object and keeps a single error string shared with whoever
 * passed it in. The readers look a key up through Find, which records the key as known and gives
 * null once an error exists. They write to `out` only after the value has passed its checks, so a
 * default survives an absent or refused key. Finish comes last, because it compares the object's
 * keys with those recorded so far.
 */
#include "engine/core/StrictObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Keeps references to `json` and `error`, not copies, so both must outlive this object.
StrictObject::StrictObject(const Json& json, std::string path, std::string& error, JsonSource source,
                           ReadContext* context)
    : json_(json), path_(std::move(path)), error_(error), source_(source), context_(context) {
    if (error_.empty() && !json_.is_object())
        Fail(error_, detail::JsonPathName(path_), "expected an object, got " + Describe(json_));
}

std::string StrictObject::PathOf(std::string_view key) const { return detail::JsonPathChild(path_, key); }

// Always returns false, so a reader can report and leave in one statement. An error that is
// already set stays as it is.
bool StrictObject::Fail(std::string& error, const std::string& path, const std::string& expected) {
    // An empty `expected` takes `path` as the whole message (one a nested reader already made).
    if (error.empty()) error = expected.empty() ? path : path + ": " + expected;
    return false;
}

bool StrictObject::Fail(std::string_view key, const std::string& expected) {
    return Fail(error_, PathOf(key), expected);
}

// Numbers, booleans and null are printed as JSON; a string of 50 characters shows its first 40 and
// then "...".
std::string StrictObject::Describe(const Json& value) {
    // Enough of the value to recognise it, never a whole nested document.
    if (value.is_string()) {
        std::string s = value.get<std::string>();
        return s.size() > 40 ? "\"" + s.substr(0, 40) + "...\"" : "\"" + s + "\"";
    }
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    return value.dump();
}

// Does not mark the key as known: a key that is only tested here is still refused by Finish for a
// hand-written source.
bool StrictObject::Has(std::string_view key) const {
    return json_.is_object() && json_.find(std::string(key)) != json_.end();
}

void StrictObject::Known(std::string_view key) {
    // Added once, in the order first asked for, which is also the order Finish lists them in.
    if (std::find(known_.begin(), known_.end(), key) == known_.end()) known_.emplace_back(key);
}

const Json* StrictObject::Find(std::string_view key) {
    // Comes before the early returns so that a key which is absent still appears among the
    // expected ones in Finish's message.
    Known(key);
    if (!ok() || !json_.is_object()) return nullptr;
    auto it = json_.find(std::string(key));
    return it == json_.end() ? nullptr : &*it;
}

// Both bounds are inclusive. Unlike a plain floating-point Field, the text "Infinity" is refused
// here, since only a JSON number is accepted.
bool StrictObject::Number(std::string_view key, double& out, double min, double max) {
    const Json* v = Find(key);
    if (!v) return false;
    if (!v->is_number()) return Fail(key, "expected a number, got " + Describe(*v));
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < min || d > max)
        return Fail(key,
                    "expected a number from " + Json(min).dump() + " to " + Json(max).dump() + ", got " + v->dump());
    out = d;
    return true;
}

bool StrictObject::Integer(std::string_view key, int64_t& out, int64_t min, int64_t max) {
    const Json* v = Find(key);
    if (!v) return false;
    const auto outOfRange = [&] {
        return Fail(key, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                             ", got " + v->dump());
    };
    int64_t i = 0;
    if (v->is_number_float()) {
        // 3.0 counts as 3 here as it does in every other field; a fraction is still an error.
        const double d = v->get<double>();
        // 3.5 stops here because trunc gives 3; 3.0 goes on and is stored as 3.
        if (d != std::trunc(d)) return Fail(key, "expected a whole number, got " + Describe(*v));
        if (!(d >= static_cast<double>(min) && d <= static_cast<double>(max))) return outOfRange();
        i = static_cast<int64_t>(d);
    } else if (!v->is_number_integer()) {
        return Fail(key, "expected a whole number, got " + Describe(*v));
    } else if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        // Unsigned values above the signed range compare as out of range, not as negative.
        return outOfRange();
    } else {
        // Signed values, and unsigned ones that fit in int64_t, arrive here; the caller's own
        // limits are checked below.
        i = v->get<int64_t>();
    }
    if (i < min || i > max)
        return Fail(key, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                             ", got " + v->dump());
    out = i;
    return true;
}

bool StrictObject::Bool(std::string_view key, bool& out) { return Field(key, out); }

bool StrictObject::String(std::string_view key, std::string& out, bool allowEmpty) {
    std::string value;
    // Read into a local first, so an empty string that is refused leaves `out` untouched.
    if (!Field(key, value)) return false;
    if (!allowEmpty && value.empty()) return Fail(key, "expected a non-empty string");
    out = std::move(value);
    return true;
}

// With choices "low", "mid", "high", the value "mid" sets `out` to 1. A value that is not a string
// gets the same message as an unlisted word.
bool StrictObject::Choice(std::string_view key, std::initializer_list<std::string_view> choices, int& out) {
    const Json* v = Find(key);
    if (!v) return false;
    int i = 0;
    if (v->is_string()) {
        for (std::string_view c : choices) {
            if (v->get_ref<const std::string&>() == c) {
                out = i;
                return true;
            }
            ++i;
        }
    }
    std::string list;
    for (std::string_view c : choices) list += (list.empty() ? "\"" : ", \"") + std::string(c) + "\"";
    return Fail(key, "expected one of " + list + ", got " + Describe(*v));
}

// Replaces the whole list or nothing: one bad element leaves `out` unchanged, and the error names
// that element's index. An empty array succeeds and empties `out`.
bool StrictObject::StringList(std::string_view key, std::vector<std::string>& out) {
    const Json* v = Find(key);
    if (!v) return false;
    if (!v->is_array()) return Fail(key, "expected an array of strings, got " + Describe(*v));
    std::vector<std::string> list;
    for (size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_string())
            return Fail(error_, detail::JsonPathChild(PathOf(key), i), "expected a string, got " + Describe((*v)[i]));
        list.push_back((*v)[i].get<std::string>());
    }
    out = std::move(list);
    return true;
}

// The pointer refers into the JSON given to the constructor; null means the key is absent or an
// error is already set.
const Json* StrictObject::Value(std::string_view key) { return Find(key); }

bool StrictObject::Finish() {
    if (!ok() || !json_.is_object()) return false;
    // Stored records leave before the key check, so their unknown keys raise no error.
    if (source_ == JsonSource::Stored) return true;
    for (const auto& [key, value] : json_.items()) {
        if (std::find(known_.begin(), known_.end(), key) != known_.end()) continue;
        std::string list;
        for (const auto& k : known_) list += (list.empty() ? "" : ", ") + k;
        return Fail(key, "unknown key (expected one of: " + list + ")");
    }
    return true;
}

}  // namespace engine
