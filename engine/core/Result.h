#pragma once

#include "engine/core/Assert.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine {

// What a reader of outside input hands back on refusal: one line saying what was wrong.
struct Failure {
    std::string error;
};

// A reader's answer: the value, or the one line of its refusal. Readers never half-fill a value, so
// a caller that checks ok() has either all of it or nothing.
//   Result<Scenario> read = reader.ReadFile(path);
//   if (!read) return Refuse(read.error());
//   Run(*read);
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        SKYWORM_ASSERT(ok(), "the value of a refused read");
        return std::get<0>(state_);
    }
    const T& value() const& {
        SKYWORM_ASSERT(ok(), "the value of a refused read");
        return std::get<0>(state_);
    }
    T&& value() && {
        SKYWORM_ASSERT(ok(), "the value of a refused read");
        return std::get<0>(std::move(state_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const std::string& error() const {
        SKYWORM_ASSERT(!ok(), "the error of a read that succeeded");
        return std::get<1>(state_);
    }

    // "file.json: " + the error, for a caller that knows where the text came from.
    Result Within(std::string_view context) && {
        if (!ok()) std::get<1>(state_).insert(0, std::string(context) + ": ");
        return std::move(*this);
    }

private:
    std::variant<T, std::string> state_;
};

// A check that has no value to give: success, or the refusal.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : error_(std::move(failure.error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    const std::string& error() const {
        SKYWORM_ASSERT(!ok(), "the error of a read that succeeded");
        return error_;
    }

    Result Within(std::string_view context) && {
        if (failed_) error_.insert(0, std::string(context) + ": ");
        return std::move(*this);
    }

private:
    std::string error_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace engine
