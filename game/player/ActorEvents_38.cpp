/*
 * Removes the pickup on init at either dash level, 1 or 2, since both exceed 0.
 */
#include "game/player/ActorEvents_38.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_38::init() {
    if (numberAttribute("Dash Level") > 0) recycleActor(actor);
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_38)

}  // namespace scripts
