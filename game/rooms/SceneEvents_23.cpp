/*
 * Puts each live actor of type 96, the scene's doors, into its "Closed" animation at start-up.
 */
#include "game/rooms/SceneEvents_23.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_23::init() {
    for (const auto& door : liveActorsOfType(96)) door->setAnimation("Closed");
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_23)

}  // namespace scripts
