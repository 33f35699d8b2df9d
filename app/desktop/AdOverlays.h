#pragma once
#include "app/desktop/UiRenderer.h"

namespace services {
class SandboxServices;
}

namespace app {

// The sandbox networks' advertisements as the player sees them: the banner strip where it was
// asked for, and a full-screen interstitial, rewarded or app-open advertisement with its
// countdown and a close button. Closing early goes to the sandbox (CloseByPlayer /
// DismissByPlayer), so a rewarded advertisement closed before its countdown ends pays nothing.
// Each is an ImGui window, so touches on an advertisement never reach the game.
class AdOverlays {
public:
    // Something covers the whole screen: the game is paused meanwhile.
    static bool FullScreenShowing(services::SandboxServices& sandbox);

    void Draw(services::SandboxServices& sandbox, double realTime, const ScreenMapping& mapping, UiPainter& ui);

private:
    void DrawBanner(services::SandboxServices& sandbox, const ScreenMapping& mapping, UiPainter& ui);
};

}  // namespace app
