/*
 * Removes the pickup on init at "Dash Level" 2; level 1 leaves it in place.
 */
#include "game/player/ActorEvents_44.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_44::init() {
    if (numberAttribute("Dash Level") == 2) recycleActor(actor);
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_44)

}  // namespace scripts
