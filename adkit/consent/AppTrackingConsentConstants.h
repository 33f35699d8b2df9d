#pragma once

namespace adkit {

// The one consent fact that outlives a run: whether the consent form was once shown and closed
// without error ("GoogleAppTracking" = 1). Kept in the current world's preferences.
class AppTrackingConsentConstants {
public:
    AppTrackingConsentConstants() = delete;

    // Stores 1 or 0 and saves the preferences at once: a consent given must survive a crash.
    static void setAppTracking(bool target);
    static bool hasShownAppTracking();
};

}  // namespace adkit
