#include "game/rooms/ActorEvents_96.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_96::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_96)

}  // namespace scripts
