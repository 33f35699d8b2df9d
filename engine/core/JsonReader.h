/*
 * Fills C++ values from parsed JSON, choosing at compile time, from the target type, how a value
 * is checked and stored. For a record, Read builds a JsonReader over the JSON object and passes it
 * to the record's Fields, whose calls to operator() lead back into Read, so nested records and
 * vectors recurse. Each level extends the path, and the first failure fills the error string and
 * travels back up as false.
 */
#pragma once

#include "engine/core/JsonTypes.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine::detail {

// The visitor a record's Fields sees while being read. Keys the JSON lacks leave the field as it was;
// the first wrong value stops the read with an error that names its path.
class JsonReader {
public:
    // Keeps a reference to the object, so the JSON must outlive the reader; Read needs it for just
    // one Fields call.
    JsonReader(const Json& object, std::string path) : object_(object), path_(std::move(path)) {}

    template <class T>
    void operator()(std::string_view name, T& field) {
        // Fields goes on to the remaining fields after a failure; this check leaves them untouched
        // and keeps the first error from being overwritten.
        if (failed_) return;
        const auto it = object_.find(std::string(name));
        if (it == object_.end()) return;
        failed_ = !Read(*it, field, JsonPathChild(path_, name), error_);
    }

    // On failure `out` may be partly filled; callers read into a copy.
    template <class T>
    static bool Read(const Json& json, T& out, const std::string& path, std::string& error) {
        if constexpr (std::is_same_v<T, Json>) {
            out = json;
            return true;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!json.is_boolean()) return Fail(path, "expected boolean", error);
            out = json.get<bool>();
            return true;
        } else if constexpr (JsonInteger<T>) {
            return ReadInteger(json, out, path, error);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!json.is_number()) return Fail(path, "expected number", error);
            const double value = json.get<double>();
            // Checked before narrowing, since converting a double beyond the float range is
            // undefined: 1e39 for a float stops here, as float ends near 3.4e38.
            if (std::abs(value) > static_cast<double>(std::numeric_limits<T>::max()))
                return Fail(path, "number out of range", error);
            out = static_cast<T>(value);
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!json.is_string()) return Fail(path, "expected string", error);
            out = json.get_ref<const std::string&>();
            return true;
        } else if constexpr (std::is_enum_v<T>) {
            static_assert(NamedEnum<T>, "specialize engine::EnumNames for this enum to use it in JSON");
            return ReadEnum(json, out, path, error);
        } else if constexpr (kIsVector<T>) {
            if (!json.is_array()) return Fail(path, "expected array", error);
            T result;
            result.reserve(json.size());
            for (std::size_t i = 0; i < json.size(); ++i) {
                // Elements start from their default, so a record element keeps its own defaults
                // for keys it lacks. `out` is replaced only once every element has been read.
                typename T::value_type element{};
                if (!Read(json[i], element, JsonPathChild(path, i), error)) return false;
                result.push_back(std::move(element));
            }
            out = std::move(result);
            return true;
        } else if constexpr (kIsGlmVector<T>) {
            if (!json.is_object()) return Fail(path, "expected object", error);
            for (glm::length_t i = 0; i < T::length(); ++i) {
                const char* name = kGlmComponentNames[static_cast<std::size_t>(i)];
                const auto it = json.find(name);
                // Absent components keep their value: {"y": 2} read into (1, 1, 1) gives (1, 2,
                // 1). Unlike the array case, components already read stay written when a later one
                // fails.
                if (it != json.end() && !Read(*it, out[i], JsonPathChild(path, name), error)) return false;
            }
            return true;
        } else if constexpr (JsonRecord<T>) {
            if (!json.is_object()) return Fail(path, "expected object", error);
            JsonReader reader(json, path);
            out.Fields(reader);
            if (reader.failed_) error = std::move(reader.error_);
            return !reader.failed_;
        } else {
            static_assert(kUnsupported<T>, "this type cannot be a JSON record field");
        }
    }

private:
    static bool Fail(const std::string& path, std::string_view what, std::string& error) {
        error = JsonPathName(path) + ": " + std::string(what);
        return false;
    }

    template <JsonInteger T>
    static bool ReadInteger(const Json& json, T& out, const std::string& path, std::string& error) {
        bool inRange = false;
        T value{};
        // Tested first because is_number_integer is also true for unsigned values, and those above
        // the int64 maximum would not survive get<std::int64_t>.
        if (json.is_number_unsigned()) {
            const auto raw = json.get<std::uint64_t>();
            // The range is tested on the raw value because the cast may wrap: 300 for a
            // std::uint8_t becomes 44, which inRange keeps from reaching `out`.
            inRange = std::in_range<T>(raw);
            value = static_cast<T>(raw);
        } else if (json.is_number_integer()) {
            const auto raw = json.get<std::int64_t>();
            inRange = std::in_range<T>(raw);
            value = static_cast<T>(raw);
        } else if (json.is_number_float()) {
            // Tools that keep every number as a double write 3 as 3.0; a fraction is still an error.
            const double raw = json.get<double>();
            if (raw != std::trunc(raw)) return Fail(path, "expected integer", error);
            constexpr double kTwoTo63 = 9223372036854775808.0;
            // The bounds come first because casting a double outside the int64 range is undefined.
            // The lower one is inclusive as -2^63 is itself an int64, the upper one exclusive as
            // 2^63 is not.
            inRange = raw >= -kTwoTo63 && raw < kTwoTo63 && std::in_range<T>(static_cast<std::int64_t>(raw));
            value = inRange ? static_cast<T>(static_cast<std::int64_t>(raw)) : T{};
        } else {
            return Fail(path, "expected integer", error);
        }
        if (!inRange) return Fail(path, "integer out of range", error);
        out = value;
        return true;
    }

    template <class E>
    static bool ReadEnum(const Json& json, E& out, const std::string& path, std::string& error) {
        using Underlying = std::underlying_type_t<E>;
        // A number needs no matching enumerator, so flag combinations that the writer stored by
        // number read back.
        if (json.is_number()) {
            Underlying number{};
            if (!ReadInteger(json, number, path, error)) return false;
            out = static_cast<E>(number);
            return true;
        }
        if (!json.is_string()) return Fail(path, "expected name or number", error);
        const std::string& text = json.get_ref<const std::string&>();
        if (ParseEnumName(text, out)) return true;
        Underlying number{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must be a number that fits the underlying type: "12" is taken, while
        // "12x" or an overflowing value falls through to the unknown name error.
        if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) {
            out = static_cast<E>(number);
            return true;
        }
        std::string known;
        for (const auto& [enumerator, name] : EnumNames<E>::values)
            known += (known.empty() ? "" : ", ") + std::string(name);
        return Fail(path, "unknown name \"" + text + "\" (expected one of: " + known + ")", error);
    }

    const Json& object_;
    std::string path_;
    bool failed_ = false;
    std::string error_;
};

}  // namespace engine::detail
