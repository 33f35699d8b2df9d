#pragma once
#include <string>

namespace services {

// The service numbers these; the order is theirs.
enum class ProgressionStatus { Started, Completed, Failed };
enum class GameAdKind { Interstitial, Reward, Banner };

const char* ProgressionStatusName(ProgressionStatus status);
const char* GameAdKindName(GameAdKind kind);

struct GameAdEvent {
    GameAdKind kind = GameAdKind::Interstitial;
    std::string placement;
    std::string adId;           // empty when not given
    std::string mediationName;  // empty when not given
};

struct PurchaseEvent {
    std::string store;
    std::string currency;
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
    virtual void AddCustomEvent(const std::string& name, const std::string& value = "") = 0;
};

}  // namespace services
