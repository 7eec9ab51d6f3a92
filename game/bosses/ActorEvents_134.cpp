#include "game/bosses/ActorEvents_134.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_134::init() {}

void ActorEvents_134::_customEvent_start() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_134)

}  // namespace scripts
