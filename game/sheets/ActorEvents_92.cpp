/*
 * At start-up, switches its actor to constant simulation and changes nothing else about it.
 */
#include "game/sheets/ActorEvents_92.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_92::init() {
    actor->makeAlwaysSimulate(true);
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_92)

}  // namespace scripts
