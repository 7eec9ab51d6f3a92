/*
 * Removes the pickup on init only when "Double Jump" is a real boolean true; a number or text does
 * not count.
 */
#include "game/player/ActorEvents_42.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_42::init() {
    const core::Value owned = getGameAttribute("Double Jump");
    if (owned.isBool() && owned.rawBool()) recycleActor(actor);
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_42)

}  // namespace scripts
