#include "game/player/ActorEvents_34.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_34::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_34)

}  // namespace scripts
