#include "game/effects/ActorEvents_65.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_65::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_65)

}  // namespace scripts
