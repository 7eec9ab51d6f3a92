#include "game/rooms/ActorEvents_110.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_110::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_110)

}  // namespace scripts
