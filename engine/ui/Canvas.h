#pragma once
#include "engine/scene/Component.h"

namespace engine {

// Marks the root of a screen layer: every active object under it with a RectTransform is UI,
// laid out on the whole screen. Canvases draw in sortingOrder (equal orders in creation order);
// inside one, children draw after (over) their parents and later siblings over earlier ones.
class Canvas : public Component {
public:
    int sortingOrder = 0;
};

}  // namespace engine
