/*
 * Follows the parent links upward, so the component may sit at any depth of the overlay.
 */
#include "adkit/rating/InAppLoadingMenu.h"

#include "engine/scene/World.h"

namespace adkit {

void InAppLoadingMenu::destroyMe() {
    engine::GameObject* root = &gameObject();
    while (root->parentObject()) root = root->parentObject();
    world().Destroy(root);
}

}  // namespace adkit
