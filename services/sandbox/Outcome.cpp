/*
 * Turns scenario text into an outcome and back, and hands a script's outcomes out one request at a
 * time.
 */
#include "services/sandbox/Outcome.h"

namespace services {

std::optional<Outcome> Outcome::Parse(std::string_view text, std::initializer_list<std::string_view> kinds,
                                      bool failAllowed, std::string* expected) {
    constexpr std::string_view failPrefix = "fail:";
    // The strict size comparison refuses a bare "fail:", which then matches no failure and is
    // compared with the kinds.
    if (failAllowed && text.starts_with(failPrefix) && text.size() > failPrefix.size())
        return Outcome{"fail", std::string(text.substr(failPrefix.size()))};
    for (std::string_view k : kinds)
        if (text == k) return Outcome{std::string(k), {}};
    if (expected) {
        std::string e = "one of ";
        bool first = true;
        for (std::string_view k : kinds) {
            e += (first ? "\"" : ", \"") + std::string(k) + "\"";
            first = false;
        }
        if (failAllowed) e += std::string(first ? "" : ", ") + "\"fail:<message>\"";
        *expected = e;
    }
    return std::nullopt;
}

std::string Outcome::ToString() const { return kind == "fail" ? "fail:" + message : kind; }

Outcome OutcomeSequence::Next(const Outcome& fallback) {
    if (outcomes_.empty()) return fallback;
    // With two outcomes the index runs 0, 1, 1, ... while the count keeps rising; requests
    // answered by the fallback are not counted.
    size_t index = taken_ < outcomes_.size() ? taken_ : outcomes_.size() - 1;
    ++taken_;
    return outcomes_[index];
}

}  // namespace services
