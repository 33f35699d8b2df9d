#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace adkit {

// The game's own five-star rating dialog. It pauses the game while open; four stars or more and
// "rate" start the store's review and mark the app as rated, anything else just closes it.
class NativeAndroidRateDialogListener : public engine::Component {
public:
    std::string passiveStar;  // sprite of an unselected star
    std::string activeStar;   // sprite of a selected star
    engine::Ref<engine::Text> title;
    std::vector<engine::Ref<engine::Image>> stars;  // in display order
    engine::Ref<engine::GameObject> finalPanel;     // shown from four stars up
    engine::Ref<engine::Button> rateButton;
    engine::Ref<engine::Button> exitButton;

    void Start() override;

    // Bound to each star, which passes its own object; its name is its 0-based position.
    void starsClicked(engine::GameObject* star);
    void rateInStoreClicked();
    void laterBtnClicked();

    int selectedIndex() const { return index; }

private:
    int index = 1;
};

}  // namespace adkit
