#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// One scripted result of a sandbox request, written in scenarios as "ok", "fail:No Fill",
// "reward", ... Which kinds a request accepts is listed where its script is declared.
struct Outcome {
    std::string kind = "ok";
    std::string message;  // for "fail"

    static Outcome Ok() { return {}; }
    static Outcome Fail(std::string message) { return {"fail", std::move(message)}; }
    bool is(std::string_view k) const { return kind == k; }

    // "fail:<message>" (the message not empty) is accepted when `failAllowed`; anything else must be
    // one of `kinds`. On a bad text, `expected` describes what would have been accepted.
    static std::optional<Outcome> Parse(std::string_view text, std::initializer_list<std::string_view> kinds,
                                        bool failAllowed, std::string* expected);
    std::string ToString() const;
};

// Outcomes taken in order; once used up the last one repeats, so ["fail:No Fill", "ok"] means
// "the first request fails, every later one works". An empty sequence always gives `fallback`.
class OutcomeSequence {
public:
    OutcomeSequence() = default;
    OutcomeSequence(std::initializer_list<Outcome> outcomes) : outcomes_(outcomes) {}
    explicit OutcomeSequence(std::vector<Outcome> outcomes) : outcomes_(std::move(outcomes)) {}

    Outcome Next(const Outcome& fallback = Outcome::Ok());
    size_t taken() const { return taken_; }
    const std::vector<Outcome>& outcomes() const { return outcomes_; }

private:
    std::vector<Outcome> outcomes_;
    size_t taken_ = 0;
};

}  // namespace services
