#include "game/enemies/ActorEvents_50.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_50::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_50)

}  // namespace scripts
