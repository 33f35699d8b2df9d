#pragma once

#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// The one table of names of an enumeration: the trace, the log, JSON records and scenario files all
// read and write the enumeration through it. Keyed by enumerator, so reordering the enumeration
// changes nothing. Specialize beside the enumeration, with string literals:
//   template <> struct engine::EnumNames<Mode> {
//       static constexpr std::array<std::pair<Mode, std::string_view>, 2> values{{{Mode::A, "A"}, {Mode::B, "B"}}};
//   };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};

// How a file spells the names: as the table has them, or with a lower-case first letter
// ("unavailableDisabled" for "UnavailableDisabled"), the form scenario files use for some.
enum class EnumSpelling { AsNamed, LowerFirst };

namespace detail {

inline bool SpelledAs(std::string_view name, std::string_view text, EnumSpelling spelling) {
    if (spelling == EnumSpelling::AsNamed || name.empty()) return name == text;
    if (text.size() != name.size() || text.substr(1) != name.substr(1)) return false;
    const char first = name[0] >= 'A' && name[0] <= 'Z' ? static_cast<char>(name[0] - 'A' + 'a') : name[0];
    return text[0] == first;
}

}  // namespace detail

// The enumerator's name, or null for a value the table does not name (a combination of flags).
// The names are string literals, so the pointer stays valid and ends in a NUL.
template <NamedEnum E>
const char* FindEnumName(E value) {
    for (const auto& [enumerator, name] : EnumNames<E>::values) {
        if (enumerator == value) return name.data();
    }
    return nullptr;
}

// The enumerator's name; "?" for a value the table does not name.
template <NamedEnum E>
const char* EnumName(E value) {
    const char* name = FindEnumName(value);
    return name ? name : "?";
}

template <NamedEnum E>
bool ParseEnumName(std::string_view text, E& out, EnumSpelling spelling = EnumSpelling::AsNamed) {
    for (const auto& [enumerator, name] : EnumNames<E>::values) {
        if (detail::SpelledAs(name, text, spelling)) {
            out = enumerator;
            return true;
        }
    }
    return false;
}

// `"a", "b", "c"`, in the table's order, for a message listing what would have been accepted.
template <NamedEnum E>
std::string EnumNameList(EnumSpelling spelling = EnumSpelling::AsNamed) {
    std::string list;
    for (const auto& [enumerator, name] : EnumNames<E>::values) {
        std::string spelled(name);
        if (spelling == EnumSpelling::LowerFirst && !spelled.empty() && spelled[0] >= 'A' && spelled[0] <= 'Z')
            spelled[0] = static_cast<char>(spelled[0] - 'A' + 'a');
        list += (list.empty() ? "\"" : ", \"") + spelled + "\"";
    }
    return list;
}

}  // namespace engine
