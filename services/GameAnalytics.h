/*
 * Describes a game-analytics service as an interface plus the small structs that carry an
 * advertisement or a purchase to it. Callers fill a struct and pass it by reference, while
 * progression and custom events take their parts as plain arguments. Starting and asking whether
 * the service is initialized are separate calls, as Start returns nothing.
 */
#pragma once
#include "engine/core/EnumNames.h"
#include <string>

namespace services {

// The service numbers these; the order is theirs.
enum class ProgressionStatus { Started, Completed, Failed };
enum class GameAdKind { Interstitial, Reward, Banner };

struct GameAdEvent {
    GameAdKind kind = GameAdKind::Interstitial;
    std::string placement;
    std::string adId;           // empty when not given
    std::string mediationName;  // empty when not given
};

struct PurchaseEvent {
    std::string store;
    std::string currency;
    // A float keeps about seven significant digits, so large amounts lose their smallest units.
    float amount = 0.0f;
    std::string itemName;
    std::string category;
};

// The game-analytics service: level progression, advertisements, purchases and the game's own events.
class GameAnalytics {
public:
    virtual ~GameAnalytics() = default;

    virtual void Start() = 0;
    virtual bool IsInitialized() = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, const std::string& environment,
                                     const std::string& stage) = 0;
    virtual void AddAdEvent(const GameAdEvent& event) = 0;
    virtual void AddPurchaseEvent(const PurchaseEvent& event) = 0;
    // An omitted value arrives as an empty string, so an override cannot tell it from an empty
    // value given on purpose.
    virtual void AddCustomEvent(const std::string& name, const std::string& value = "") = 0;
};

}  // namespace services

template <>
struct engine::EnumNames<services::ProgressionStatus> {
    static constexpr std::array<std::pair<services::ProgressionStatus, std::string_view>, 3> values{
        {{services::ProgressionStatus::Started, "Started"},
         {services::ProgressionStatus::Completed, "Completed"},
         {services::ProgressionStatus::Failed, "Failed"}}};
};

template <>
struct engine::EnumNames<services::GameAdKind> {
    // Reward is written as "RewardedVideo", unlike the other two, whose text equals the
    // enumerator. GameAdKindName returns the same text, so change both together.
    static constexpr std::array<std::pair<services::GameAdKind, std::string_view>, 3> values{
        {{services::GameAdKind::Interstitial, "Interstitial"},
         {services::GameAdKind::Reward, "RewardedVideo"},
         {services::GameAdKind::Banner, "Banner"}}};
};
