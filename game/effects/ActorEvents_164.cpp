/*
 * Registers an actor script whose init has an empty body.
 */
#include "game/effects/ActorEvents_164.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_164::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_164)

}  // namespace scripts
