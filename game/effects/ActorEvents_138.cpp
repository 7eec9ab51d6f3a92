#include "game/effects/ActorEvents_138.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_138::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_138)

}  // namespace scripts
