#include "game/player/ActorEvents_21.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_21::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_21)

}  // namespace scripts
