#pragma once

#include "engine/core/EnumNames.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Ordered so that files keep the order fields were declared in: diffs stay small and readable.
using Json = nlohmann::ordered_json;

namespace detail {

template <class T>
concept JsonInteger = std::integral<T> && !std::same_as<T, bool>;

template <class T>
inline constexpr bool kIsVector = false;
template <class T, class A>
inline constexpr bool kIsVector<std::vector<T, A>> = true;

template <class T>
inline constexpr bool kIsGlmVector = false;
template <glm::length_t L, glm::qualifier Q>
inline constexpr bool kIsGlmVector<glm::vec<L, float, Q>> = L >= 2 && L <= 4;

inline constexpr std::array<const char*, 4> kGlmComponentNames{"x", "y", "z", "w"};

// "[x, y, z]" for a vector of three, as messages name the array form.
inline std::string GlmArrayForm(glm::length_t length) {
    std::string form = "[";
    for (glm::length_t i = 0; i < length; ++i)
        form += std::string(i ? ", " : "") + kGlmComponentNames[static_cast<std::size_t>(i)];
    return form + "]";
}

// Accepts any visitor, so a record is recognised by the shape of its Fields alone.
struct FieldProbe {
    template <class F>
    void operator()(std::string_view, F&) {}
};

template <class T>
concept JsonRecord = requires(T& record, FieldProbe& probe) {
    record.Fields(probe);
};

template <class T>
inline constexpr bool kUnsupported = false;

// The double nearest to the float's shortest decimal form, so "0.1f" is written as 0.1, not
// 0.100000001490116, and still reads back as the very same float.
double FloatForJson(float value);

// Paths in messages read as the file is written: "entries[2].battery"; "" is the document itself.
std::string JsonPathChild(const std::string& path, std::string_view key);
std::string JsonPathChild(const std::string& path, std::size_t index);
std::string JsonPathName(const std::string& path);  // "document" for the top level

}  // namespace detail
}  // namespace engine
