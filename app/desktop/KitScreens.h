#pragma once
#include "app/desktop/UiPainter.h"

namespace services {
class SandboxServices;
}

namespace app {

struct ScreenMapping;

// The kit's screens that the platform draws on a phone, drawn in the window and answered by the
// user there: the consent form (read, then closed: the consent service takes it from there as it
// does on a phone) and the store's in-app review card (stars, then submit or not now: the store
// never tells the game which). Each is an ImGui window over everything, so a click on it never
// reaches the game. The game's own canvases (rate-us dialogs, the no-connection panel) are drawn
// by UiRenderer.
class KitScreens {
public:
    // Something of the kit covers the screen.
    static bool Showing(services::SandboxServices& sandbox);
    // Once a frame, drawn or not: when the review card came up (it slides in from then).
    void Observe(services::SandboxServices& sandbox, double realTime);
    void Draw(services::SandboxServices& sandbox, const ScreenMapping& mapping, UiPainter& ui, double realTime);

private:
    void DrawConsentForm(services::SandboxServices& sandbox, const ScreenMapping& mapping, UiPainter& ui);
    void DrawReviewCard(services::SandboxServices& sandbox, const ScreenMapping& mapping, UiPainter& ui,
                        double realTime);

    int stars_ = 0;  // the user's choice on the review card
    double cardSince_ = -1.0;
};

}  // namespace app
