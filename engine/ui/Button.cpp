/*
 * Raises onClick for a click, provided clickable() allows it.
 */
#include "engine/ui/Button.h"

namespace engine {

bool Button::Click() {
    if (!clickable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace engine
