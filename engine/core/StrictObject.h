#pragma once
#include "engine/core/EnumNames.h"
#include "engine/core/JsonTypes.h"
#include "engine/core/Result.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// What a field list may say about a field beyond its type, as the third argument of its visit:
//   v("latency", latency, Range{0, 60});   v("token", token, NonEmpty{});
// A field type may also bring its own rule: any object with
//   Status Read(const Json& value, T& field, const std::string& path) const.
struct Range {
    double min;
    double max;
    const char* missing = nullptr;  // set: the key must be there, and the message says what it holds
};
struct NonEmpty {};

// Who wrote the text, which decides what is done with keys no field names.
enum class JsonSource {
    // Scenarios, templates, sandbox scripts: a key nobody reads is a mistake and refused;
    // enumerations are spelled by name.
    HandWritten,
    // Records the program wrote itself, perhaps a newer version of it: keys it does not know are
    // passed over, and an enumeration may also be stored as its number.
    Stored,
};

// What a layer above the core brings to a read: the state its own value types need (a template's
// object paths, for instance). Handed down to every nested value and to JsonReadRule.
class ReadContext {
public:
    virtual ~ReadContext() = default;
};

// A value type the core does not know, taught by the layer that owns it:
//   template <> struct engine::JsonReadRule<Handle> {
//       static bool Read(const Json& json, Handle& out, const std::string& path, std::string& error,
//                        ReadContext* context);
//   };
template <class T>
struct JsonReadRule;

// The one reader of JSON into typed values: every file, hand-written or stored, is read through it.
// It refuses anything it was not told about (a key nobody read, a value of the wrong type or out of
// range). The first problem is kept as one line naming its JSON path ("services.interstitial.load[0]:
// expected ..."); later reads then do nothing, so a reader can go through all its keys and check ok()
// once at the end. (Repeated keys and the depth limit are the parser's: see ParseJson.)
//
// It also visits a record's field list (`template <class V> void Fields(V& v)`), so a record, a
// script of the sandbox or a scenario declares its keys once, beside its fields:
// `StrictObject(json, path, error).Read(script)`.
//
// The values it reads: bool, any integer (3.0 counts as 3), float and double ("Infinity" and
// "-Infinity" spelled out, as JSON has no such number), std::string, enumerations named by EnumNames,
// glm::vec2/3/4 (as [x, y, z] or {"x": .., "y": .., "z": ..}), Json (taken as it is), records with a
// field list, std::vector of any of these, and any type with a JsonReadRule.
class StrictObject {
public:
    // `error` is shared by every object of one file, so the first problem anywhere wins.
    StrictObject(const Json& json, std::string path, std::string& error, JsonSource source = JsonSource::HandWritten,
                 ReadContext* context = nullptr);

    bool ok() const { return error_.empty(); }
    const std::string& path() const { return path_; }
    bool Has(std::string_view key) const;

    // Each returns false (and leaves `out` alone) when the key is absent or the file has failed.
    bool Number(std::string_view key, double& out, double min, double max);
    bool Integer(std::string_view key, int64_t& out, int64_t min, int64_t max);
    bool Bool(std::string_view key, bool& out);
    bool String(std::string_view key, std::string& out, bool allowEmpty = true);
    // One of the listed words; returns its index in `choices`.
    bool Choice(std::string_view key, std::initializer_list<std::string_view> choices, int& out);
    bool StringList(std::string_view key, std::vector<std::string>& out);
    // One of the enumeration's names, as its one table has them (see EnumNames).
    template <NamedEnum E>
    bool Enum(std::string_view key, E& out, EnumSpelling spelling = EnumSpelling::AsNamed) {
        const Json* v = Find(key);
        if (!v) return false;
        if (v->is_string() && ParseEnumName(v->get_ref<const std::string&>(), out, spelling)) return true;
        return Fail(key, "expected one of " + EnumNameList<E>(spelling) + ", got " + Describe(*v));
    }
    // Any of the values above.
    template <class T>
    bool Field(std::string_view key, T& out) {
        const Json* v = Find(key);
        if (!v) return false;
        T value = out;
        if (!ReadValue(*v, value, PathOf(key), error_, source_, context_)) return false;
        out = std::move(value);
        return true;
    }

    // One value at `path`. On failure `out` may be partly filled (callers read into a copy) and
    // `error` holds the message, unless it held one already.
    template <class T>
    static bool ReadValue(const Json& json, T& out, const std::string& path, std::string& error,
                          JsonSource source = JsonSource::HandWritten, ReadContext* context = nullptr);

    // The visits of a field list. A record with its own field list, alone or in a list, is read
    // by the same rules.
    template <class T>
    void operator()(std::string_view key, T& field) {
        Field(key, field);
    }
    template <NamedEnum E>
    void operator()(std::string_view key, E& field, EnumSpelling spelling) {
        Enum(key, field, spelling);
    }
    template <class T>
    void operator()(std::string_view key, T& field, const Range& range) {
        if (range.missing && ok() && !Has(key)) {
            Known(key);
            Fail(key, std::string("missing (expected ") + range.missing + ")");
            return;
        }
        if constexpr (std::is_floating_point_v<T>) {
            double value = 0;
            if (Number(key, value, range.min, range.max)) field = static_cast<T>(value);
        } else if constexpr (detail::kIsVector<T>) {
            ReadEach(key, field, [&](const Json& item, typename T::value_type& out, const std::string& path) {
                using Element = typename T::value_type;
                const bool whole = !std::is_integral_v<Element> ||
                                   (item.is_number() && item.get<double>() == std::trunc(item.get<double>()));
                if (item.is_number() && whole && item.get<double>() >= range.min && item.get<double>() <= range.max) {
                    out = item.get<typename T::value_type>();
                    return true;
                }
                return Fail(error_, path,
                            "expected a number from " + Json(range.min).dump() + " to " + Json(range.max).dump() +
                                ", got " + Describe(item));
            });
        } else {
            int64_t value = 0;
            if (Integer(key, value, static_cast<int64_t>(range.min), static_cast<int64_t>(range.max)))
                field = static_cast<T>(value);
        }
    }
    void operator()(std::string_view key, std::string& field, NonEmpty) { String(key, field, false); }
    template <class T, class Rule>
    requires requires(const Rule& rule, const Json& json, T& field, const std::string& path) {
        { rule.Read(json, field, path) } -> std::same_as<Status>;
    }
    void operator()(std::string_view key, T& field, const Rule& rule) {
        const Json* v = Find(key);
        if (!v) return;
        T value = field;
        if (Status read = rule.Read(*v, value, PathOf(key)); !read) {
            Fail(error_, read.error(), "");
            return;
        }
        field = std::move(value);
    }

    // Visits the record's fields, then refuses any key it did not name.
    template <class R>
    bool Read(R& record) {
        if (!ok()) return false;
        record.Fields(*this);
        return Finish();
    }
    // A nested value the caller reads itself (marks the key as known).
    const Json* Value(std::string_view key);
    // Marks keys read elsewhere (e.g. the step fields every step has).
    void Known(std::string_view key);

    // Call last: fails on the first key nobody read.
    bool Finish();

    // Sets the file's error for a value found at `path`.
    static bool Fail(std::string& error, const std::string& path, const std::string& expected);
    bool Fail(std::string_view key, const std::string& expected);
    std::string PathOf(std::string_view key) const;

    static std::string Describe(const Json& value);

private:
    const Json* Find(std::string_view key);
    // An array whose every element `readOne(item, out, path)` reads.
    template <class T, class ReadOne>
    void ReadEach(std::string_view key, std::vector<T>& field, ReadOne readOne) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) {
            Fail(key, "expected an array, got " + Describe(*v));
            return;
        }
        std::vector<T> list;
        for (std::size_t i = 0; i < v->size(); ++i) {
            T item{};
            if (!readOne((*v)[i], item, detail::JsonPathChild(PathOf(key), i))) return;
            list.push_back(std::move(item));
        }
        field = std::move(list);
    }

    template <class T>
    static bool ReadInteger(const Json& json, T& out, const std::string& path, std::string& error);
    template <class E>
    static bool ReadEnum(const Json& json, E& out, const std::string& path, std::string& error, JsonSource source);

    const Json& json_;
    std::string path_;
    std::string& error_;
    JsonSource source_;
    ReadContext* context_;
    std::vector<std::string> known_;
};

template <class T>
bool StrictObject::ReadValue(const Json& json, T& out, const std::string& path, std::string& error, JsonSource source,
                             ReadContext* context) {
    if (!error.empty()) return false;
    if constexpr (requires { JsonReadRule<T>::Read(json, out, path, error, context); }) {
        return JsonReadRule<T>::Read(json, out, path, error, context);
    } else if constexpr (std::is_same_v<T, Json>) {
        out = json;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) return Fail(error, path, "expected true or false, got " + Describe(json));
        out = json.get<bool>();
        return true;
    } else if constexpr (detail::JsonInteger<T>) {
        return ReadInteger(json, out, path, error);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (json.is_string() && (json == "Infinity" || json == "-Infinity")) {
            out = json == "Infinity" ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
            return true;
        }
        if (!json.is_number()) return Fail(error, path, "expected a number, got " + Describe(json));
        const double value = json.get<double>();
        if (std::abs(value) > static_cast<double>(std::numeric_limits<T>::max()))
            return Fail(error, path, "expected a number within the range of a float, got " + json.dump());
        out = static_cast<T>(value);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) return Fail(error, path, "expected a string, got " + Describe(json));
        out = json.get_ref<const std::string&>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(NamedEnum<T>, "specialize engine::EnumNames for this enum to read it from JSON");
        return ReadEnum(json, out, path, error, source);
    } else if constexpr (detail::kIsVector<T>) {
        if (!json.is_array()) return Fail(error, path, "expected an array, got " + Describe(json));
        T result;
        result.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename T::value_type element{};
            if (!ReadValue(json[i], element, detail::JsonPathChild(path, i), error, source, context)) return false;
            result.push_back(std::move(element));
        }
        out = std::move(result);
        return true;
    } else if constexpr (detail::kIsGlmVector<T>) {
        if (json.is_array()) {
            if (json.size() != static_cast<std::size_t>(T::length()))
                return Fail(error, path,
                            "expected " + detail::GlmArrayForm(T::length()) + ", got " + std::to_string(json.size()) +
                                " values");
            for (glm::length_t i = 0; i < T::length(); ++i)
                if (!ReadValue(json[static_cast<std::size_t>(i)], out[i],
                               detail::JsonPathChild(path, static_cast<std::size_t>(i)), error))
                    return false;
            return true;
        }
        if (!json.is_object())
            return Fail(error, path, "expected " + detail::GlmArrayForm(T::length()) + ", got " + Describe(json));
        StrictObject object(json, path, error, source);
        for (glm::length_t i = 0; i < T::length(); ++i)
            object.Field(detail::kGlmComponentNames[static_cast<std::size_t>(i)], out[i]);
        return object.Finish();
    } else if constexpr (detail::JsonRecord<T>) {
        return StrictObject(json, path, error, source, context).Read(out);
    } else {
        static_assert(detail::kUnsupported<T>, "this type cannot be a field of a JSON record");
    }
}

template <class T>
bool StrictObject::ReadInteger(const Json& json, T& out, const std::string& path, std::string& error) {
    bool inRange = false;
    T value{};
    if (json.is_number_unsigned()) {
        const auto raw = json.get<std::uint64_t>();
        inRange = std::in_range<T>(raw);
        value = static_cast<T>(raw);
    } else if (json.is_number_integer()) {
        const auto raw = json.get<std::int64_t>();
        inRange = std::in_range<T>(raw);
        value = static_cast<T>(raw);
    } else if (json.is_number_float() && json.get<double>() == std::trunc(json.get<double>())) {
        // Tools that keep every number as a double write 3 as 3.0; a fraction is still an error.
        const double raw = json.get<double>();
        constexpr double kTwoTo63 = 9223372036854775808.0;
        inRange = raw >= -kTwoTo63 && raw < kTwoTo63 && std::in_range<T>(static_cast<std::int64_t>(raw));
        value = inRange ? static_cast<T>(static_cast<std::int64_t>(raw)) : T{};
    } else {
        return Fail(error, path, "expected a whole number, got " + Describe(json));
    }
    if (!inRange)
        return Fail(error, path,
                    "expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                        std::to_string(std::numeric_limits<T>::max()) + ", got " + json.dump());
    out = value;
    return true;
}

template <class E>
bool StrictObject::ReadEnum(const Json& json, E& out, const std::string& path, std::string& error, JsonSource source) {
    if (json.is_string() && ParseEnumName(json.get_ref<const std::string&>(), out)) return true;
    if (source == JsonSource::Stored) {
        // An older version may have stored the number, as a number or as text.
        using Underlying = std::underlying_type_t<E>;
        Underlying number{};
        if (json.is_number()) {
            if (!ReadInteger(json, number, path, error)) return false;
            out = static_cast<E>(number);
            return true;
        }
        if (json.is_string()) {
            const std::string& text = json.get_ref<const std::string&>();
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) {
                out = static_cast<E>(number);
                return true;
            }
        }
    }
    return Fail(error, path, "expected one of " + EnumNameList<E>() + ", got " + Describe(json));
}

}  // namespace engine
