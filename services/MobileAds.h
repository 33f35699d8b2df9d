#pragma once
#include "engine/core/EnumNames.h"
#include "engine/scene/Event.h"
#include "services/AppOpenAd.h"
#include "services/ServiceError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

enum class AppState { Background, Foreground };

struct AdapterStatus {
    enum class State { NotReady, Ready };
    std::string name;
    State state = State::Ready;
    std::string description;
};

// What the network reports when it has started; the adapter map may be missing altogether.
struct InitializationStatus {
    std::optional<std::vector<AdapterStatus>> adapters;
};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;  // secrets of the build
};

// Either an advertisement or the reason there is none.
struct AppOpenLoadResult {
    std::shared_ptr<AppOpenAd> ad;
    std::optional<ServiceError> error;
};

// The mobile-ads network: its start-up and its app-open advertisements. Completions arrive on the
// main thread during a frame, never inside the call that asked for them.
class MobileAds {
public:
    virtual ~MobileAds() = default;

    // iOS only: pause the app while a full-screen advertisement covers it.
    virtual void SetPauseAppWhileFullScreen(bool on) = 0;
    virtual void SetRaiseEventsOnMainThread(bool on) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // The status is missing when the network could not say how its start went.
    virtual void Initialize(std::function<void(const std::optional<InitializationStatus>&)> done) = 0;
    // A plain request for the ad unit (a secret of the build).
    virtual void LoadAppOpen(const std::string& adUnitId, std::function<void(const AppOpenLoadResult&)> done) = 0;

    // The app going to the background or coming back, as the network sees it.
    engine::Event<AppState> appStateChanged;
};

}  // namespace services

template <>
struct engine::EnumNames<services::AppState> {
    static constexpr std::array<std::pair<services::AppState, std::string_view>, 2> values{
        {{services::AppState::Background, "Background"}, {services::AppState::Foreground, "Foreground"}}};
};

template <>
struct engine::EnumNames<services::AdapterStatus::State> {
    using State = services::AdapterStatus::State;
    static constexpr std::array<std::pair<State, std::string_view>, 2> values{
        {{State::Ready, "Ready"}, {State::NotReady, "NotReady"}}};
};
