/*
 * Gives a polled view of the device's connection: there is no change notice, so callers ask again.
 */
#pragma once
#include "engine/core/EnumNames.h"

namespace services {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalNetwork };

// How the device can reach the internet right now.
class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    virtual Reachability Current() = 0;
};

}  // namespace services

template <>
struct engine::EnumNames<services::Reachability> {
    // Rows run opposite to the enum's order, so match them by value, never by position.
    static constexpr std::array<std::pair<services::Reachability, std::string_view>, 3> values{
        {{services::Reachability::ViaLocalNetwork, "wifi"},
         {services::Reachability::ViaCarrierData, "carrier"},
         {services::Reachability::NotReachable, "none"}}};
};
