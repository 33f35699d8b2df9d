#pragma once

namespace game {

// The pickups' assets, registered as resources: the emoji figures "Emojis/1".."Emojis/<kEmojis>",
// the props "Props/1".."Props/<kProps>", the burst "PickupBurst", the floating "DeathEmoji", and
// the attraction sounds "pickup-pop", "pickup-chime", "pickup-twinkle".
struct PickupAssets {
    static constexpr int kEmojis = 6;
    static constexpr int kProps = 5;

    // Safe to call more than once.
    static void Register();
};

}  // namespace game
