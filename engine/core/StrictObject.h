#pragma once
#include "engine/core/EnumNames.h"
#include "engine/core/Json.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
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

// The strict reader of one JSON object of a hand-written file: refuses anything it was not told
// about (a key nobody read, a value of the wrong type or out of range). The first problem is kept as
// one line naming its JSON path ("services.interstitial.load[0]: expected ..."); later reads then do
// nothing, so a reader can go through all its keys and check ok() once at the end.
//
// It also visits a record's field list (`template <class V> void Fields(V& v)`), so a script of the
// sandbox declares its keys once, beside its fields: `StrictObject(json, path, error).Read(script)`.
class StrictObject {
public:
    // `error` is shared by every object of one file, so the first problem anywhere wins.
    StrictObject(const Json& json, std::string path, std::string& error);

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
    // Any type a JSON record may hold (see Json.h), by the record reader's rules.
    template <class T>
    bool Field(std::string_view key, T& out) {
        const Json* v = Find(key);
        if (!v) return false;
        T value = out;
        std::string message;
        if (!detail::JsonReader::Read(*v, value, PathOf(key), message)) return Fail(error_, message, "");
        out = std::move(value);
        return true;
    }

    // The visits of a field list. A record with its own field list, alone or in a list, is read
    // strictly too.
    template <class T>
    void operator()(std::string_view key, T& field) {
        if constexpr (NamedEnum<T>) {
            Enum(key, field);
        } else if constexpr (requires(T & record, StrictObject & reader) { record.Fields(reader); }) {
            if (const Json* v = Find(key)) StrictObject(*v, PathOf(key), error_).Read(field);
        } else if constexpr (detail::kIsVector<T> && requires(typename T::value_type & record, StrictObject & reader) {
                                 record.Fields(reader);
                             }) {
            ReadEach(key, field, [&](const Json& item, typename T::value_type& out, const std::string& path) {
                return StrictObject(item, path, error_).Read(out);
            });
        } else {
            Field(key, field);
        }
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
                if (item.is_number() && item.get<double>() >= range.min && item.get<double>() <= range.max) {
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

    const Json& json_;
    std::string path_;
    std::string& error_;
    std::vector<std::string> known_;
};

}  // namespace engine
