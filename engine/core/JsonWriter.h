#pragma once

#include "engine/core/Assert.h"
#include "engine/core/JsonTypes.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace engine::detail {

// The visitor a record's Fields sees while being written.
class JsonWriter {
public:
    template <class T>
    static Json Write(const T& value) {
        if constexpr (std::is_same_v<T, bool> || JsonInteger<T> || std::is_same_v<T, double> ||
                      std::is_same_v<T, std::string> || std::is_same_v<T, Json>) {
            return Json(value);
        } else if constexpr (std::is_same_v<T, float>) {
            return Json(FloatForJson(value));
        } else if constexpr (std::is_enum_v<T>) {
            static_assert(NamedEnum<T>, "specialize engine::EnumNames for this enum to use it in JSON");
            if (const char* name = FindEnumName(value)) return Json(name);
            // A value without a name (a combination of flags, say) still round-trips by number.
            return Json(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (kIsVector<T>) {
            Json array = Json::array();
            for (const auto& element : value) array.push_back(Write(element));
            return array;
        } else if constexpr (kIsGlmVector<T>) {
            Json object = Json::object();
            for (glm::length_t i = 0; i < T::length(); ++i)
                object[kGlmComponentNames[static_cast<std::size_t>(i)]] = Write(value[i]);
            return object;
        } else if constexpr (JsonRecord<T>) {
            JsonWriter writer;
            // Fields takes `this` non-const so one declaration serves reading and writing; writing
            // only ever reads the fields.
            const_cast<T&>(value).Fields(writer);
            return std::move(writer.object_);
        } else {
            static_assert(kUnsupported<T>, "this type cannot be a JSON record field");
        }
    }

    template <class T>
    void operator()(std::string_view name, const T& field) {
        const std::string key(name);
        SKYWORM_ASSERT(!object_.contains(key), "a record declares the same field name twice");
        object_[key] = Write(field);
    }

private:
    Json object_ = Json::object();
};

}  // namespace engine::detail
