/*
 * Removes the pickup on init when "Health Map" holds the number 1 under the current scene's name,
 * the mark the player controller writes on collecting it.
 */
#include "game/player/ActorEvents_34.h"

#include "core/StrMap.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_34::init() {
    const core::StrMap* taken = getGameAttribute("Health Map").map();
    // Without a map no heart counts as taken, so the pickup stays.
    if (!taken) return;
    const core::Value here = taken->get(getCurrentSceneName());
    if (here.isNumber() && here.toFloat() == 1) recycleActor(actor);
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_34)

}  // namespace scripts
