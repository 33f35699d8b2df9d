/*
 * Binds the propOffset designer field, which Collectible reads when it attaches a prop.
 */
#include "game/pickups/EmojiManager.h"

#include "engine/content/ComponentFields.h"

namespace game {

void EmojiManager::DeclareFields(engine::content::ComponentFields<EmojiManager> fields) {
    fields.Field("propOffset", &EmojiManager::propOffset);
}

}  // namespace game
