#pragma once
#include "engine/core/EnumNames.h"
#include "engine/scene/Routine.h"
#include "services/DeviceClock.h"
#include "services/RemoteValue.h"

#include <string>
#include <utility>
#include <vector>

namespace services {

// How a fetch task ended.
enum class FetchOutcome { Completed, Cancelled, Faulted };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };

struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason failureReason = FetchFailureReason::None;
    WallTime fetchTime{};     // UTC, of the last successful fetch
    WallTime throttledEnd{};  // UTC, when failureReason is Throttled
};

// Remote configuration: values the studio sets on its server, fetched, then activated.
class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    // The active values, in the service's order.
    virtual std::vector<std::pair<std::string, RemoteValue>> AllValues() = 0;
    virtual RemoteValue Value(const std::string& key) = 0;
    // 0 seconds always asks the server. Completes on the main thread during a later frame.
    virtual engine::Future<FetchOutcome> Fetch(double cacheExpirySeconds) = 0;
    virtual FetchInfo Info() = 0;
    // Makes the fetched values the active ones; true when anything changed.
    virtual engine::Future<bool> Activate() = 0;
};

}  // namespace services

template <>
struct engine::EnumNames<services::FetchOutcome> {
    static constexpr std::array<std::pair<services::FetchOutcome, std::string_view>, 3> values{
        {{services::FetchOutcome::Completed, "Completed"},
         {services::FetchOutcome::Cancelled, "Cancelled"},
         {services::FetchOutcome::Faulted, "Faulted"}}};
};

template <>
struct engine::EnumNames<services::LastFetchStatus> {
    static constexpr std::array<std::pair<services::LastFetchStatus, std::string_view>, 3> values{
        {{services::LastFetchStatus::Success, "Success"},
         {services::LastFetchStatus::Failure, "Failure"},
         {services::LastFetchStatus::Pending, "Pending"}}};
};

template <>
struct engine::EnumNames<services::FetchFailureReason> {
    static constexpr std::array<std::pair<services::FetchFailureReason, std::string_view>, 3> values{
        {{services::FetchFailureReason::None, "None"},
         {services::FetchFailureReason::Throttled, "Throttled"},
         {services::FetchFailureReason::Error, "Error"}}};
};
