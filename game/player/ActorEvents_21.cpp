/*
 * Removes the pickup on init when "Jump Height" is exactly 3; otherwise it stays.
 */
#include "game/player/ActorEvents_21.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_21::init() {
    if (numberAttribute("Jump Height") == 3) recycleActor(actor);
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_21)

}  // namespace scripts
