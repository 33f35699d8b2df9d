#pragma once
#include "engine/scene/Template.h"

namespace adkit {

// The screen templates of the rating prompts, registered as resources under their names:
//   "NativeAndroidRateDialogMenu"        five-star dialog, landscape layout
//   "PotraitNativeAndroidRateDialogMenu" the same, portrait layout
//   "IOSRateMenu"                        loading text that becomes an OK button
//   "InAppLoadingMenu"                   loading overlay that a tap removes
// Star objects are named "0" to "4", their positions, which is what the dialog reads.
class RateUsTemplates {
public:
    static constexpr const char* kPassiveStarSprite = "RateStarPassive";
    static constexpr const char* kActiveStarSprite = "RateStarActive";

    static engine::TemplateRef RateDialog();
    static engine::TemplateRef PortraitRateDialog();
    static engine::TemplateRef IOSRateMenu();
    static engine::TemplateRef LoadingMenu();
    static void Register();
};

}  // namespace adkit
