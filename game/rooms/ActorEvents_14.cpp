#include "game/rooms/ActorEvents_14.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_14::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_14)

}  // namespace scripts
