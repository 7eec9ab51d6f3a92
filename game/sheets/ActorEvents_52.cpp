/*
 * At start-up, switches its actor to constant simulation and has it kill itself after leaving the
 * screen.
 */
#include "game/sheets/ActorEvents_52.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_52::init() {
    actor->makeAlwaysSimulate(true);
    actor->killSelfAfterLeavingScreen();
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_52)

}  // namespace scripts
