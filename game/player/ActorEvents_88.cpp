#include "game/player/ActorEvents_88.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_88::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_88)

}  // namespace scripts
