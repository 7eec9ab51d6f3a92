#include "game/effects/ActorEvents_151.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_151::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_151)

}  // namespace scripts
