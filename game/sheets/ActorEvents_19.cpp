/*
 * At start-up, switches its actor to constant simulation and then turns its drawing off.
 */
#include "game/sheets/ActorEvents_19.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_19::init() {
    actor->makeAlwaysSimulate(true);
    actor->disableActorDrawing();
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_19)

}  // namespace scripts
