#pragma once
#include "engine/scene/Component.h"

namespace adkit {

// A loading overlay that takes itself away when told to (bound to a control or an animation).
class InAppLoadingMenu : public engine::Component {
public:
    // Removes the whole overlay: the topmost object of this object's hierarchy and all under it.
    void destroyMe();
};

}  // namespace adkit
