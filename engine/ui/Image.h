#pragma once
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// A picture or a plain tinted box (no sprite) filling its RectTransform; a panel's backdrop.
class Image : public Graphic {
public:
    std::string sprite;       // name of the picture; empty draws the tint alone
    float fillAmount = 1.0f;  // share drawn, from the left edge, 0..1
};

}  // namespace engine
