#include "game/enemies/ActorEvents_119.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_119::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_119)

}  // namespace scripts
