#include "game/enemies/ActorEvents_121.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_121::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_121)

}  // namespace scripts
